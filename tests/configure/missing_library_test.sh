#!/usr/bin/env bash
# A library left out of the build stops the configure step and names the library: for each
# case, a fresh copy of the source tree loses one folder's add_subdirectory line and is
# configured (configure only, nothing is built) with the default preset.
# usage: missing_library_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-configure.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The tracked files and the new ones not yet committed, as a checkout would have them.
copy_tree() {
  local dest=$1
  mkdir -p "$dest"
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
       xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
       tar --null -T - -cf -) | tar -xf - -C "$dest"
  else
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -xf - -C "$dest"
  fi
}

failures=0
# folder whose add_subdirectory line is removed | library that must be named
cases=(
  "platform/db|vorna_db"
  "module/dialogs|vorna_dialogs"
  "host/mirror|vorna_host_mirror"
)
for c in "${cases[@]}"; do
  folder=${c%%|*}
  library=${c##*|}
  tree="$work/${folder//\//_}"
  copy_tree "$tree"
  line="add_subdirectory($folder)"
  if ! grep -qF "$line" "$tree/CMakeLists.txt"; then
    echo "FAIL $folder: no line '$line' in CMakeLists.txt"
    failures=$((failures + 1))
    continue
  fi
  grep -vF "$line" "$tree/CMakeLists.txt" >"$tree/CMakeLists.txt.new"
  mv "$tree/CMakeLists.txt.new" "$tree/CMakeLists.txt"
  output=$(cd "$tree" && cmake --preset default 2>&1)
  rc=$?
  if [ $rc -eq 0 ]; then
    echo "FAIL $folder: the configure step succeeded without it"
    failures=$((failures + 1))
  elif ! grep -q "$library" <<<"$output"; then
    echo "FAIL $folder: the configure step failed without naming $library:"
    echo "$output" | tail -20
    failures=$((failures + 1))
  else
    echo "ok   $folder: configure failed (exit $rc) naming $library"
  fi
  rm -rf "$tree"
done
echo "$(( ${#cases[@]} - failures )) passed, $failures failed"
[ $failures -eq 0 ]
