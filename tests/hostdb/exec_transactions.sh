#!/usr/bin/env bash
# vorna-db exec runs a script as one transaction: ROLLBACK undoes the script's work, the
# end commits, a failing statement exits non-zero with nothing of the script kept.
#   exec_transactions.sh VORNA_DB
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/demo.db
"$tool" create "$db" --invoices 5 --seed 1 --password-file "$work/pw" >/dev/null
count() { "$tool" query "$db" "SELECT COUNT(*) FROM VORNA.VORNA_SESSION WHERE NAME = 'T'" | tail -n 1; }
fail() { echo "$*" >&2; exit 1; }

printf "INSERT INTO VORNA.VORNA_SESSION (NAME) VALUES ('T');\nROLLBACK;\n" >"$work/rb.sql"
"$tool" exec "$db" "$work/rb.sql" >/dev/null
[[ $(count) == 0 ]] || fail "ROLLBACK in a script did not undo it"

printf "INSERT INTO VORNA.VORNA_SESSION (NAME) VALUES ('T');\nBEGIN\n  DELETE VORNA.VORNA_SESSION WHERE NAME = 'T';\n  ROLLBACK;\nEND;\n/\n" >"$work/block.sql"
"$tool" exec "$db" "$work/block.sql" >/dev/null
[[ $(count) == 0 ]] || fail "ROLLBACK in a block did not undo the script's insert"

printf "INSERT INTO VORNA.VORNA_SESSION (NAME) VALUES ('T');\n" >"$work/ok.sql"
"$tool" exec "$db" "$work/ok.sql" >/dev/null
[[ $(count) == 1 ]] || fail "a script without COMMIT was not committed at its end"

printf "INSERT INTO VORNA.VORNA_SESSION (NAME) VALUES ('T');\nINSERT INTO VORNA.NAO_EXISTE VALUES (1);\n" >"$work/bad.sql"
if "$tool" exec "$db" "$work/bad.sql" >"$work/out" 2>&1; then fail "a failing script exited 0"; fi
grep -q "ORA-00942" "$work/out" || fail "no ORA-00942 in: $(cat "$work/out")"
[[ $(count) == 1 ]] || fail "a failing script kept its work"
echo "exec transactions behave"
