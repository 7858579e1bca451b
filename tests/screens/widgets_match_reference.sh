#!/usr/bin/env bash
# uikit-demo's dock and popup scenes against widgets_reference.py, which places the same pictures and rectangles
# from the widgets' rules with Pillow: at most 0.5% of the pixels may differ by more than 2%.
set -euo pipefail
bin=$1 native=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow
rm -rf "$out"
mkdir -p "$out"
limit=$((600 * 1024 / 200))
fail=0
check() {
  local name=$1
  shift
  ae=$(compare -metric AE -fuzz 2% "$out/$name-demo.png" "$out/$name-reference.png" "$out/$name-diff.png" 2>&1 || true)
  if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
    echo "$name: compare failed: $ae"
    fail=1
    return
  fi
  echo "$name: $ae of 614400 pixels differ (limit $limit)"
  ((ae <= limit)) || fail=1
}
"$bin/uikit-demo" --scene dock --frames 30 --out "$out/dock-demo.png"
"$python" "$here/widgets_reference.py" --scene dock --native "$native" --out "$out/dock-reference.png"
check dock
for items in 8 6 3; do
  "$bin/uikit-demo" --scene popup --items $items --frames 30 --out "$out/popup$items-demo.png"
  "$python" "$here/widgets_reference.py" --scene popup --items $items --out "$out/popup$items-reference.png"
  check popup$items
done
exit $fail
