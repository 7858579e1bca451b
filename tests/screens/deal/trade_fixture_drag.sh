#!/usr/bin/env bash
# The game program's trade fixture under a display: once the trade screen has shown, a drag with the pointer from
# a square of side 0's trader into side 0's offer box puts it in the offer (accept is enabled by a non-empty offer
# only), and a click on accept then reaches the game as 10244. Run under xvfb-run.
set -u
bin=$1 work=$2
rm -rf "$work"
mkdir -p "$work/data"
# A data folder of its own: tests running beside it must not change the preferences it starts from.
export QUORVANE_DATA_DIR="$work/data"
pid=
trap '[[ -n $pid ]] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }' EXIT
waitFor() {  # pattern file tenths
  for _ in $(seq 1 "$3"); do grep -q "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
centre() {  # outlet views-file
  grep "outlet=$1\$" "$2" | sed -E 's/.*screen=\(([^,]*), ([^,]*), ([^,]*), ([^)]*)\).*/\1 \2 \3 \4/' |
    awk '{printf "%d %d", $1 + $3 / 2, $2 + $4 / 2}'
}
log="$work/trade.log" views="$work/trade-views.txt"
"$bin/quorvane" --fixture trade --dump-views "$views" --frames 20000 >"$log" 2>&1 &
pid=$!
if ! waitFor "fixture trade shown" "$log" 900; then
  echo "the trade screen did not show:"
  cat "$log"
  exit 1
fi
read -r sx sy <<<"$(centre 'm_apDeedButtonList\[0\]' "$views")"
read -r bx by <<<"$(centre 'm_apOfferBox\[0\]' "$views")"
read -r ax ay <<<"$(centre m_pAcceptButton "$views")"
# The tip may take the first touch: drag until accept answers, at most three times.
for _ in 1 2 3; do
  xdotool mousemove "$sx" "$sy" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((sx + (bx - sx) * step / 10)) $((sy + (by - sy) * step / 10))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
  xdotool mousemove "$ax" "$ay" click 1
  waitFor "game <- 10244" "$log" 30 && break
done
if ! grep -q "game <- 10244" "$log"; then
  echo "no \"game <- 10244\" after dragging from $sx $sy to $bx $by and clicking accept at $ax $ay:"
  cat "$log"
  exit 1
fi
grep "game <-" "$log"
