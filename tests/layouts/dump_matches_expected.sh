#!/usr/bin/env bash
# layout-dump of every layout that has a file in expected/ against that file: "NAME.txt" at the default display
# (768x1024), "NAME@WxH.txt" at that display, "NAME@WxH@O.txt" also in interface orientation O. The expected
# files are written from the designs by hand; screen rectangles (the engine's pixel rounding) are left out of the
# comparison, the pictures check them. All the trees are dumped by one layout-dump --batch, whose trees are not
# drawn and so carry no screen rectangle. The expected trees hold the design's frames: the builders' trees without
# the frame moves (--design) are compared with them, and the trees as the game builds them with those, where
# frame_moves_seen.py finds every difference to be a row of the table of moves (layouts/FrameMoves.cpp).
set -uo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
bases=()
: >"$out/batch.txt"
for expected in "$here"/expected/*.txt; do
  base=$(basename "$expected" .txt)
  IFS=@ read -r name display orientation <<<"$base"
  echo "$name ${display:-768x1024} ${orientation:-1}" >>"$out/batch.txt"
  bases+=("$base")
done
mkdir -p "$out/moved"
if ! "$bin/layout-dump" --batch "$out/batch.txt" --design >"$out/all.raw" 2>"$out/all.err" ||
  ! "$bin/layout-dump" --batch "$out/batch.txt" >"$out/moved/all.raw" 2>"$out/moved/all.err" ||
  ! "$bin/layout-dump" --frame-moves >"$out/moves.txt"; then
  echo "layout-dump failed:"
  cat "$out/all.err" "$out/moved/all.err"
  exit 1
fi
# One file per tree, in the batch's order: each tree starts with its "layout" line.
awk -v dir="$out" 'BEGIN { n = 0 } /^layout / { n++ } { print > (dir "/tree" n ".txt") }' "$out/all.raw"
awk -v dir="$out/moved" 'BEGIN { n = 0 } /^layout / { n++ } { print > (dir "/tree" n ".txt") }' "$out/moved/all.raw"
failed=0 count=0
for i in "${!bases[@]}"; do
  base=${bases[$i]}
  got="$out/tree$((i + 1)).txt"
  if [[ ! -f $got ]]; then
    echo "$base: no tree dumped"
    failed=$((failed + 1))
    continue
  fi
  mv "$got" "$out/$base.txt"
  [[ -f "$out/moved/tree$((i + 1)).txt" ]] && mv "$out/moved/tree$((i + 1)).txt" "$out/moved/$base.txt"
  if ! diff -u "$here/expected/$base.txt" "$out/$base.txt"; then
    failed=$((failed + 1))
  fi
  count=$((count + 1))
done
echo "$count dumps compared, $failed differ or failed"
moves=0
python3 "$here/frame_moves_seen.py" "$out/moves.txt" "$out" "$out/moved" "${bases[@]}" || moves=1
((failed == 0 && count > 0 && moves == 0))
