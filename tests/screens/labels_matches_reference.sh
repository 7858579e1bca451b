#!/usr/bin/env bash
# uikit-demo's labels scene (its first frame) against labels_reference.py, which lays the labels out and draws
# them with FreeType and Pillow from the game label's rules: at most 0.5% of the pixels may differ by more than
# 2%.
set -euo pipefail
bin=$1 pack=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow and python3-freetype
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 200))
"$bin/uikit-demo" --scene labels --out "$out/demo.png"
"$python" "$here/labels_reference.py" --pack "$pack" --out "$out/reference.png"
ae=$(compare -metric AE -fuzz 2% "$out/demo.png" "$out/reference.png" "$out/diff.png" 2>&1 || true)
if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
  echo "compare failed: $ae"
  exit 1
fi
echo "labels: $ae of 614400 pixels differ (limit $limit)"
((ae <= limit))
