#!/usr/bin/env bash
# The Debian package: built by cpack from the finished build tree, checked by lintian and
# desktop-file-validate, unpacked into a scratch root with dpkg -x and run from there.
#   package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY VORNA_ROLE_PASSWORD VORNA_ROLE_PASSWORD_FILE XDG_DATA_HOME

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# run NAME CMD...: runs CMD with its output in $work/NAME.out and .err, status in $work/NAME.rc
run() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.rc"
}
expect_rc() {
  local got
  got=$(cat "$work/$1.rc")
  if [ "$got" != "$2" ]; then
    fail "$1: exit $got, expected $2"
    sed 's/^/  out: /' "$work/$1.out" | head -20
    sed 's/^/  err: /' "$work/$1.err" | head -20
  fi
}
expect_in() {  # expect_in NAME out|err TEXT
  grep -qF -- "$3" "$work/$1.$2" || fail "$1: \"$3\" not in its standard ${2/err/error}"
}
expect_not_in() {
  if grep -qF -- "$3" "$work/$1.$2"; then fail "$1: \"$3\" in its standard ${2/err/error}"; fi
}

# --- the package, from the tree as built ---
run cpack cpack --config "$build/CPackConfig.cmake" -B "$work/cpack"
expect_rc cpack 0
deb="$work/cpack/vorna-notas-saida_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
  fail "no package $deb"
  ls "$work/cpack"
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"

run lintian lintian --fail-on error --display-level ">=warning" --tag-display-limit 0 "$deb"
echo "lintian:"
sed 's/^/  /' "$work/lintian.out"
expect_rc lintian 0

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
private=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/vorna-notas-saida
lib="$root/$private"
for f in usr/bin/vorna-db usr/bin/vorna-host $private/vorna-host \
  $private/libvorna_notas_saida.so $private/traducaodevexpress.ini \
  usr/share/applications/vorna-notas-saida.desktop \
  usr/share/man/man1/vorna-host.1.gz usr/share/man/man1/vorna-db.1.gz \
  usr/share/doc/vorna-notas-saida/copyright usr/share/doc/vorna-notas-saida/changelog.gz; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
[ "$(readlink -f "$root/usr/bin/vorna-host")" = "$lib/vorna-host" ] ||
  fail "usr/bin/vorna-host is not the link to the private folder"

# Every library the installed programs and the module link directly comes from a package
# that Depends names (as dpkg-shlibdeps found it), and nothing points into the build tree.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for elf in "$root/usr/bin/vorna-db" "$lib/vorna-host" "$lib/libvorna_notas_saida.so"; do
  if readelf -d "$elf" | grep -E 'RPATH|RUNPATH'; then fail "$elf has a run path"; fi
  if strings "$elf" | grep -qF "$build"; then fail "$elf names the build tree"; fi
  for needed in $(readelf -d "$elf" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    # "name => path (address)", or "path (address)" for the dynamic loader
    path=$(ldd "$elf" | awk -v n="$needed" '$1 == n { print $3 } $1 ~ "/" n "$" { print $1 }')
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)
    if [ -z "$owner" ]; then
      fail "$(basename "$elf") needs $needed, which no package holds"
    elif ! sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$owner"; then
      fail "$(basename "$elf") needs $needed from $owner, which Depends does not name"
    fi
  done
done

# --- the installed programs ---
db_tool="$root/usr/bin/vorna-db"
host="$root/usr/bin/vorna-host"
for prog in vorna-db vorna-host; do
  run "$prog-help" "$root/usr/bin/$prog" --help
  expect_rc "$prog-help" 0
  expect_in "$prog-help" out "$prog"
  run "$prog-version" "$root/usr/bin/$prog" --version
  expect_rc "$prog-version" 0
  [ "$(cat "$work/$prog-version.out")" = "$prog $version" ] ||
    fail "$prog --version printed \"$(cat "$work/$prog-version.out")\""
  run "$prog-bare" "$root/usr/bin/$prog"
  expect_rc "$prog-bare" 2
  [ -s "$work/$prog-bare.err" ] || fail "$prog without arguments says nothing on standard error"
done

db="$work/demo.db"
run create "$db_tool" create "$db" --invoices 12 --seed 7
expect_rc create 0
[ -f "$db.rolepw" ] || fail "create wrote no role password file"
run count "$db_tool" query "$db" "SELECT COUNT(*) N FROM VORNA_MAT.NOTA_SAIDA"
expect_rc count 0
[ "$(sed -n 2p "$work/count.out")" = 12 ] || fail "the created database does not hold 12 invoices"
run invoice "$db_tool" query "$db" \
  "SELECT NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 2"
expect_rc invoice 0
number=$(sed -n 2p "$work/invoice.out")

run espelho timeout 60 "$host" --db "$db" espelho --layout calvero --notas 1,2 --saida "$work/espelho.txt"
expect_rc espelho 0
if [ -s "$work/espelho.txt" ]; then
  grep -qF "$number" "$work/espelho.txt" || fail "the mirror does not show invoice $number"
else
  fail "the installed host wrote no mirror"
fi

# The installed host loads the installed module, and the module reads the grid texts
# beside the host's executable (a file it could not read would stop the load with a
# message).
run estado timeout 60 strace -f -e trace=openat -o "$work/estado.trace" "$host" --db "$db" estado
expect_rc estado 0
expect_in estado out "estado: conectado"
for f in libvorna_notas_saida.so traducaodevexpress.ini; do
  grep -qF "\"$lib/$f\", O_RDONLY" "$work/estado.trace" || fail "the installed host did not open $lib/$f"
  if grep -E "open.*\"[^\"]*/$f\"" "$work/estado.trace" | grep -vqF "\"$lib/$f\""; then
    fail "the installed host opened a $f outside the package"
  fi
done

# --- manual pages and the desktop entry ---
for page in vorna-host vorna-db; do
  run "man-$page" env MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz"
  expect_rc "man-$page" 0
  [ -s "$work/man-$page.err" ] && fail "man $page warns: $(head -3 "$work/man-$page.err")"
  expect_in "man-$page" out "vorna-notas-saida $version"
  expect_in "man-$page" out "--version"
done
for cmd in consulta erro screenshot relatorio espelho estado; do
  grep -qE "^ {7}$cmd( |$)" "$work/man-vorna-host.out" || fail "man vorna-host lacks $cmd"
done
for cmd in create query exec set-clock-offset; do
  grep -qE "^ +vorna-db $cmd|^ {7}$cmd( |$)" "$work/man-vorna-db.out" ||
    fail "man vorna-db lacks $cmd"
done

desktop="$root/usr/share/applications/vorna-notas-saida.desktop"
run desktop-validate desktop-file-validate "$desktop"
expect_rc desktop-validate 0
[ -s "$work/desktop-validate.out" ] && fail "desktop entry: $(cat "$work/desktop-validate.out")"
# Its command, split as a desktop would (the Exec quoting is the shell's double quotes),
# opens the query screen on a database in the user's data folder.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/\\\\/\\/g')
eval "argv=($exec_line)"
mkdir -p "$work/home"
run desktop-exec timeout 120 env HOME="$work/home" PATH="$root/usr/bin:$PATH" "${argv[@]}"
expect_rc desktop-exec 0
[ -f "$work/home/.local/share/vorna-notas-saida/demo.db" ] ||
  fail "the desktop entry's command made no database in the user's data folder"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
