#!/usr/bin/env bash
# layout-dump of every layout that has a file in expected/ against that file: "NAME.txt" at the default display,
# "NAME@WxH.txt" at that display, "NAME@WxH@O.txt" also in interface orientation O. The expected files are
# written from the designs by hand; screen rectangles (the engine's pixel rounding) are left out of the
# comparison, the pictures check them.
set -uo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
failed=0 count=0
for expected in "$here"/expected/*.txt; do
  base=$(basename "$expected" .txt)
  IFS=@ read -r name display orientation <<<"$base"
  args=()
  [[ -n ${display:-} ]] && args+=(--display "$display")
  [[ -n ${orientation:-} ]] && args+=(--orientation "$orientation")
  if ! "$bin/layout-dump" "$name" "${args[@]}" >"$out/$base.raw" 2>"$out/$base.err"; then
    echo "layout-dump $name ${args[*]} failed:"
    cat "$out/$base.err"
    failed=$((failed + 1))
    continue
  fi
  sed -E 's/ screen=\([^)]*\)//' "$out/$base.raw" >"$out/$base.txt"
  if ! diff -u "$expected" "$out/$base.txt"; then
    failed=$((failed + 1))
  fi
  count=$((count + 1))
done
echo "$count dumps compared, $failed differ or failed"
((failed == 0 && count > 0))
