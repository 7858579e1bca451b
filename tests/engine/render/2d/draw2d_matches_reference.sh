#!/usr/bin/env bash
# draw2d-demo's frame in each orientation against draw2d_reference.py, which draws the same scene with Pillow
# from the 2D drawing rules: at most 0.5% of the pixels may differ by more than 2% (lines and the circle are
# rasterised by different rules at their ends and curves).
set -euo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 200))
status=0
for o in 1 2 4 8; do
  "$bin/draw2d-demo" --orientation "$o" --out "$out/demo_$o.png"
  "$python" "$here/draw2d_reference.py" --orientation "$o" --out "$out/reference_$o.png"
  ae=$(compare -metric AE -fuzz 2% "$out/demo_$o.png" "$out/reference_$o.png" "$out/diff_$o.png" 2>&1 || true)
  if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
    echo "orientation $o: compare failed: $ae"; status=1
  elif ((ae > limit)); then
    echo "orientation $o: $ae pixels differ (limit $limit)"; status=1
  else
    echo "orientation $o: $ae of 614400 pixels differ (limit $limit)"
  fi
done
exit $status
