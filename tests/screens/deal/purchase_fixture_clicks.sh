#!/usr/bin/env bash
# The game program's buy-prompt fixture under a display: once the prompt has shown, a shot of the screen matches
# compose_reference.py's composition of the dumped tree (labels masked, and what shows through the prompt's
# see-through edges: the main menu lies under it), at most 0.5% of the pixels more than 2% apart; then clicks at
# the buy and pass buttons' dumped screen centres reach the game as 10367 and 10368. Run under xvfb-run.
#   purchase_fixture_clicks.sh BIN WORK [NATIVE]   (NATIVE, the content folder: with it the picture is checked)
# At 1024 x 600 the centred window (715 high) starts on a half pixel; its pictures still stand on whole pixels.
set -u
bin=$1 work=$2 native=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
width=1024 height=600
rm -rf "$work"
mkdir -p "$work/data"
# A data folder of its own: tests running beside it must not change the preferences it starts from.
export QUORVANE_DATA_DIR="$work/data"
"$bin/quorvane" --display ${width}x${height} --fixture purchase --dump-views "$work/views.txt" --frames 20000 \
  >"$work/out.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
waitFor() {  # pattern file tenths
  for _ in $(seq 1 "$3"); do grep -q "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
if ! waitFor "fixture purchase shown" "$work/out.log" 900; then
  echo "the prompt did not show:"
  cat "$work/out.log"
  exit 1
fi
# The dump is written when the show ends, just before the line; the picture is taken once it is there.
waitFor "m_pPurchaseButton" "$work/views.txt" 100 || { echo "no view dump"; exit 1; }
if [[ -n $native ]]; then
  python=/usr/bin/python3  # Debian's, which has Pillow
  import -window root -crop ${width}x${height}+0+0 +repage "$work/shot.png" || { echo "no shot"; exit 1; }
  "$python" "$here/../../layouts/compose_reference.py" --dump "$work/views.txt" --pack "$native" \
    --size ${width}x${height} --out "$work/reference.png" --mask "$work/shot.png" --masked "$work/masked.png" || exit 1
  "$python" "$here/opaque_only.py" --dump "$work/views.txt" --pack "$native" --size ${width}x${height} \
    --shot "$work/masked.png" --reference "$work/reference.png" --out-shot "$work/shot.kept.png" \
    --out-reference "$work/reference.kept.png" || exit 1
  ae=$(compare -metric AE -fuzz 2% "$work/shot.kept.png" "$work/reference.kept.png" "$work/diff.png" 2>&1)
  [[ $ae =~ ^[0-9]+$ ]] || { echo "compare failed: $ae"; exit 1; }
  limit=$((width * height / 200))
  echo "picture: $ae of $((width * height)) pixels differ (limit $limit)"
  ((ae <= limit)) || exit 1
fi
centre() {
  grep "outlet=$1\$" "$work/views.txt" | sed -E 's/.*screen=\(([^,]*), ([^,]*), ([^,]*), ([^)]*)\).*/\1 \2 \3 \4/' |
    awk '{printf "%d %d", $1 + $3 / 2, $2 + $4 / 2}'
}
read -r bx by <<<"$(centre m_pPurchaseButton)"
read -r px py <<<"$(centre m_pPassButton)"
xdotool mousemove "$bx" "$by" click 1
waitFor "game <- 10367 0" "$work/out.log" 300 || { echo "no 10367 after a click at $bx $by"; exit 1; }
xdotool mousemove "$px" "$py" click 1
waitFor "game <- 10368 0" "$work/out.log" 300 || { echo "no 10368 after a click at $px $py"; exit 1; }
grep "game <-" "$work/out.log"
