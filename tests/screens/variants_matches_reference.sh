#!/usr/bin/env bash
# uikit-demo's variants scene (the image view variants showing one picture mirrored, flipped and turned) against
# Pillow's transpose of the same picture (variants_reference.py): at most 0.5% of the pixels may differ by more
# than 2%.
set -euo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 200))
"$python" "$here/variants_reference.py" --write-image "$out/probe.png" --out "$out/reference.png"
"$bin/uikit-demo" --scene variants --image "$out/probe.png" --out "$out/demo.png"
ae=$(compare -metric AE -fuzz 2% "$out/demo.png" "$out/reference.png" "$out/diff.png" 2>&1 || true)
if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
  echo "compare failed: $ae"
  exit 1
fi
echo "variants: $ae of 614400 pixels differ (limit $limit)"
((ae <= limit))
