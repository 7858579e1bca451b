#!/usr/bin/env bash
# uikit-demo's particles scene playing the fixture effect of particles_reference.py against that script's own
# simulation and drawing with Pillow, at frames 10 and 30 (11 and 31 steps): at most 0.5% of the pixels may
# differ by more than 2%.
set -euo pipefail
bin=$1 pack=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow and numpy
bundle=$pack/Quorvane/content_full_zerirad/ui_zerirad/ui.bundle
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 200))
"$python" "$here/particles_reference.py" --write-effect "$out/effect.bin"
for frames in 10 30; do
  "$bin/uikit-demo" --scene particles --effect "$out/effect.bin" --frames "$frames" --out "$out/demo$frames.png"
  "$python" "$here/particles_reference.py" --bundle "$bundle" --steps $((frames + 1)) --out "$out/reference$frames.png"
  ae=$(compare -metric AE -fuzz 2% "$out/demo$frames.png" "$out/reference$frames.png" "$out/diff$frames.png" 2>&1 || true)
  if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
    echo "compare failed: $ae"
    exit 1
  fi
  echo "particles, frame $frames: $ae of 614400 pixels differ (limit $limit)"
  ((ae <= limit))
done
