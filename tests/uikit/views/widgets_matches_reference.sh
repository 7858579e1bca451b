#!/usr/bin/env bash
# uikit-demo's widgets scene (after one frame, so the scroll view has shifted its content), plain and with the
# button pressed, against widgets_reference.py, which draws it with Pillow from the toolkit's rules and the UI
# pack's pictures: at most 0.5% of the pixels may differ by more than 2% (scaled pictures are filtered by
# different rules at their edges).
set -euo pipefail
bin=$1 pack=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow and python3-freetype
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 200))
status=0
for variant in plain press; do
  flag=()
  [[ $variant == press ]] && flag=(--press)
  "$bin/uikit-demo" --scene widgets --frames 1 "${flag[@]}" --out "$out/demo_$variant.png"
  "$python" "$here/widgets_reference.py" --pack "$pack" "${flag[@]}" --out "$out/reference_$variant.png"
  ae=$(compare -metric AE -fuzz 2% "$out/demo_$variant.png" "$out/reference_$variant.png" "$out/diff_$variant.png" 2>&1 || true)
  if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
    echo "$variant: compare failed: $ae"; status=1
  elif ((ae > limit)); then
    echo "$variant: $ae pixels differ (limit $limit)"; status=1
  else
    echo "$variant: $ae of 614400 pixels differ (limit $limit)"
  fi
done
exit $status
