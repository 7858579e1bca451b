#!/usr/bin/env bash
# uikit-demo's special scene drawn live and from the container's picture: after the capture the sheen and the
# pulsing button have moved on, and both modes must show them at their new place over the same boxes. At most
# 0.1% of the pixels may differ by more than 1%.
set -euo pipefail
bin=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 1000))
for frames in 20 45; do
  "$bin/uikit-demo" --scene special --cached 0 --frames $frames --out "$out/live-$frames.png"
  "$bin/uikit-demo" --scene special --cached 1 --frames $frames --out "$out/cached-$frames.png"
  ae=$(compare -metric AE -fuzz 1% "$out/live-$frames.png" "$out/cached-$frames.png" "$out/diff-$frames.png" 2>&1 || true)
  if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
    echo "compare failed: $ae"
    exit 1
  fi
  echo "special, frame $frames: $ae of 614400 pixels differ (limit $limit)"
  ((ae <= limit))
done
# The sheen moved between the two frames: the pictures of one mode differ where it passed.
moved=$(compare -metric AE -fuzz 1% "$out/cached-20.png" "$out/cached-45.png" /dev/null 2>&1 || true)
echo "cached frames 20 and 45 differ in $moved pixels"
((moved > 100))
