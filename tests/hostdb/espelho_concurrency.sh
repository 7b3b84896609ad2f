#!/usr/bin/env bash
# Mirror runs at the same time on one database file each print exactly what they print
# alone: the invoice keys go to a work table private to each connection.
#   espelho_concurrency.sh VORNA_DB VORNA_HOST
set -euo pipefail
tool=$1
host=$2
work=$(mktemp -d)
trap 'touch "$work/stop"; wait; rm -rf "$work"' EXIT
db=$work/demo.db
"$tool" create "$db" --invoices 80 --seed 3 --password-file "$db.rolepw" >/dev/null
export QT_QPA_PLATFORM=offscreen
unset VORNA_ROLE_PASSWORD VORNA_ROLE_PASSWORD_FILE

keys=$("$tool" query "$db" "SELECT SEQUENCIAL_NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA ORDER BY 1" |
  tail -n +2)
a=$(echo "$keys" | head -n 20 | paste -sd,)
b=$(echo "$keys" | tail -n 20 | paste -sd,)

run() {  # keys output
  "$host" --db "$db" espelho --layout calvero --notas "$1" --saida "$2" >"$2.log" 2>&1 ||
    { echo "espelho $1 failed:" >&2; cat "$2.log" >&2; exit 1; }
}

run "$a" "$work/a.txt"
run "$b" "$work/b.txt"
if cmp -s "$work/a.txt" "$work/b.txt"; then
  echo "the two invoice sets print alike; the check would prove nothing" >&2
  exit 1
fi
# A third session keeps writing other keys under key 1 all the while.
{
  echo "DELETE VORNA.CLAUSULA_IN WHERE CHAVE = 1;"
  echo "$keys" | sed -n '21,60p' | sed 's/.*/INSERT INTO VORNA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, &);/'
} >"$work/other.sql"
(while [[ ! -e $work/stop ]]; do "$tool" exec "$db" "$work/other.sql" >/dev/null; done) &
other=$!
for round in 1 2 3 4; do
  run "$a" "$work/a$round.txt" &
  pa=$!
  run "$b" "$work/b$round.txt" &
  pb=$!
  wait "$pa"
  wait "$pb"
  for s in a b; do
    if ! cmp -s "$work/$s.txt" "$work/$s$round.txt"; then
      echo "round $round: run $s printed other invoices than alone" >&2
      diff "$work/$s.txt" "$work/$s$round.txt" | head -20 >&2
      exit 1
    fi
  done
done
touch "$work/stop"
wait "$other"
# Nothing of either run stays behind in the file.
left=$("$tool" query "$db" "SELECT COUNT(*) FROM VORNA.CLAUSULA_IN" | tail -n 1)
[[ $left == 0 ]] || { echo "work table rows left: $left" >&2; exit 1; }
echo "concurrent mirror runs print only their own invoices"
