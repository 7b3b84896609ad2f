#!/usr/bin/env bash
# Creates demo databases with fixed seeds and compares a checksum of every table's rows
# with the recorded ones, so a change to the seed generator that alters any row shows.
#   seed_checksums.sh VORNA_DB EXPECTED_FILE [--record]
set -euo pipefail
tool=$1
expected=$2
record=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sums() {  # seed invoices end-date
  local db="$work/s$1_$2.db"
  "$tool" create "$db" --seed "$1" --invoices "$2" --end-date "$3" \
    --password-file "$work/pw" >/dev/null
  # The role's password hash is salted afresh on every run; every other row is fixed.
  sqlite3 "$db" "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name" |
    while read -r table; do
      if [[ $table == *SENHA_ROLE* ]]; then continue; fi
      sum=$(sqlite3 -cmd '.mode quote' "$db" "SELECT * FROM \"$table\" ORDER BY rowid" |
        sha256sum | cut -c1-16)
      echo "$1 $2 $table $sum"
    done
}

{
  sums 1 300 2026-12-31
  sums 42 1200 2025-06-30
} >"$work/actual"

if [[ $record == --record ]]; then
  cp "$work/actual" "$expected"
  exit 0
fi
if ! diff -u "$expected" "$work/actual"; then
  echo "seed checksums differ from $expected" >&2
  exit 1
fi
echo "seed checksums match ($(wc -l <"$work/actual") tables)"
