#!/usr/bin/env bash
# Many vorna-db exec at once on one file: each script waits for the others' write lock (up to
# the busy timeout) instead of failing, and no row is lost.
#   concurrent_writers.sh VORNA_DB [PROCESSES] [SCRIPTS]
set -euo pipefail
tool=$1
processes=${2:-10}
scripts=${3:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/demo.db
"$tool" create "$db" --invoices 5 --seed 1 --password-file "$work/pw" >/dev/null
# A read before the write: a transaction that only asked for the write lock when it first
# wrote would be refused at once while another writer holds it.
printf "UPDATE VORNA.CONFIG_VORNA SET NOME_SISTEMA = NOME_SISTEMA WHERE 1 = 0;\nINSERT INTO VORNA.VORNA_SESSION (NAME) VALUES ('W');\n" >"$work/w.sql"
for p in $(seq "$processes"); do
  (
    for s in $(seq "$scripts"); do
      "$tool" exec "$db" "$work/w.sql" >/dev/null 2>>"$work/err.$p" || echo x >>"$work/failed"
    done
  ) &
done
wait
failed=$( [[ -f $work/failed ]] && wc -l <"$work/failed" || echo 0)
rows=$("$tool" query "$db" "SELECT COUNT(*) FROM VORNA.VORNA_SESSION WHERE NAME = 'W'" | tail -n 1)
if (( failed != 0 )); then
  echo "$failed of $((processes * scripts)) scripts failed:" >&2
  sort "$work"/err.* | uniq -c >&2
  exit 1
fi
[[ $rows == $((processes * scripts)) ]] || { echo "expected $((processes * scripts)) rows, found $rows" >&2; exit 1; }
echo "$((processes * scripts)) concurrent scripts, none refused, none lost"
