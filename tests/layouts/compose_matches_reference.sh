#!/usr/bin/env bash
# layout-dump's picture of a layout against compose_reference.py's composition of the pack's pictures at the
# dumped rectangles, labels masked in both: at most 0.5% of the pixels may differ by more than 2%.
#   compose_matches_reference.sh BIN NATIVE OUT NAME[@WxH[@O]]...
set -uo pipefail
bin=$1 native=$2 out=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow
rm -rf "$out"
mkdir -p "$out"
failed=0
for item in "$@"; do
  IFS=@ read -r name display orientation <<<"$item"
  display=${display:-768x1024}
  args=(--display "$display")
  [[ -n ${orientation:-} ]] && args+=(--orientation "$orientation")
  base=${item//@/_}
  if ! "$bin/layout-dump" "$name" "${args[@]}" --widgets --png "$out/$base.png" >"$out/$base.txt"; then
    echo "$item: layout-dump failed"
    failed=$((failed + 1))
    continue
  fi
  if ! "$python" "$here/compose_reference.py" --dump "$out/$base.txt" --pack "$native" --size "$display" \
    --out "$out/$base.reference.png" --mask "$out/$base.png" --masked "$out/$base.masked.png"; then
    failed=$((failed + 1))
    continue
  fi
  w=${display%x*} h=${display#*x}
  limit=$((w * h / 200))
  ae=$(compare -metric AE -fuzz 2% "$out/$base.masked.png" "$out/$base.reference.png" "$out/$base.diff.png" 2>&1)
  if ! [[ "$ae" =~ ^[0-9]+$ ]]; then
    echo "$item: compare failed: $ae"
    failed=$((failed + 1))
    continue
  fi
  echo "$item: $ae of $((w * h)) pixels differ (limit $limit)"
  ((ae <= limit)) || failed=$((failed + 1))
done
((failed == 0))
