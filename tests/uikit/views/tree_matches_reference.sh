#!/usr/bin/env bash
# uikit-demo's tree scene after 0, 3 and 10 frames against tree_reference.py, which draws it with Pillow from
# the view tree's drawing rules: at most 0.5% of the pixels may differ by more than 2% (the turned quads'
# edges are rasterised by different rules). The screen rectangles uikit-demo stores are checked too.
set -euo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 200))
status=0
for n in 0 3 10; do
  "$bin/uikit-demo" --scene tree --frames "$n" --dump --out "$out/demo_$n.png" >"$out/dump_$n.txt"
  "$python" "$here/tree_reference.py" --frames "$n" --dump "$out/dump_$n.txt" --out "$out/reference_$n.png" || status=1
  ae=$(compare -metric AE -fuzz 2% "$out/demo_$n.png" "$out/reference_$n.png" "$out/diff_$n.png" 2>&1 || true)
  if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
    echo "frames $n: compare failed: $ae"; status=1
  elif ((ae > limit)); then
    echo "frames $n: $ae pixels differ (limit $limit)"; status=1
  else
    echo "frames $n: $ae of 614400 pixels differ (limit $limit)"
  fi
done
exit $status
