#!/usr/bin/env bash
# board-assets over the default pack finds every file the board asks for; in a copy without one texture it exits 1
# naming that texture.
set -euo pipefail
bin=$1 pack=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
"$bin/board-assets" "$pack" --shot "$out/board.png" >"$out/full.txt" 2>&1 || { cat "$out/full.txt"; exit 1; }
grep -q '^asked [0-9]*, missing 0$' "$out/full.txt" || { cat "$out/full.txt"; exit 1; }
[[ -s "$out/board.png" ]] || { echo "no picture of the board"; exit 1; }
grep '^asked' "$out/full.txt"

cp -r "$pack" "$out/copy"
victim=Quorvane/content_full_zerirad/classic/rules/textures/propertymarker03
rm "$out/copy/$victim.pvr"
if "$bin/board-assets" "$out/copy" >"$out/damaged.txt" 2>&1; then
  echo "board-assets passed a pack without $victim"; cat "$out/damaged.txt"; exit 1
fi
grep -q "^missing texture .*textures/propertymarker03$" "$out/damaged.txt" || { cat "$out/damaged.txt"; exit 1; }
grep -q '^asked [0-9]*, missing 1$' "$out/damaged.txt" || { cat "$out/damaged.txt"; exit 1; }
echo "a copy without $victim: named, exit 1"
