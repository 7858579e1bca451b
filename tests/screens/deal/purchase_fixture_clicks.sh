#!/usr/bin/env bash
# The game program's buy-prompt fixture under a display: once the prompt has shown, clicks at the buy and pass
# buttons' dumped screen centres reach the game as 10367 and 10368. Run under xvfb-run.
set -u
bin=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
"$bin/quorvane" --fixture purchase --dump-views "$work/views.txt" --frames 20000 >"$work/out.log" 2>&1 &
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
