#!/usr/bin/env bash
# The game program's property card and build screen fixtures under a display: once the card has shown, a click
# at its mortgage button's dumped screen centre reaches the game as 10354; once the build screen has shown, a
# click at slot 0's add button reaches it as 10362 for slot 0 (a second click when the first only sent the tip
# away). Run under xvfb-run.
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
run() {  # fixture outlet expected-line
  local log="$work/$1.log" views="$work/$1-views.txt"
  "$bin/quorvane" --fixture "$1" --dump-views "$views" --frames 20000 >"$log" 2>&1 &
  pid=$!
  if ! waitFor "fixture $1 shown" "$log" 900; then
    echo "the $1 screen did not show:"
    cat "$log"
    return 1
  fi
  local x y
  read -r x y <<<"$(centre "$2" "$views")"
  # The first click may only send the tip away; a loaded machine may take many seconds to answer the second.
  for tenths in 100 600; do
    xdotool mousemove "$x" "$y" click 1
    waitFor "$3" "$log" "$tenths" && break
  done
  if ! grep -q "$3" "$log"; then
    echo "no \"$3\" after clicks at $x $y:"
    cat "$log"
    return 1
  fi
  grep "game <-" "$log"
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  pid=
}
run manage m_pMortgageButton "game <- 10354" || exit 1
run build 'm_apAddHouseButton\[0\]' "game <- 10362 slot 0 add 1" || exit 1
