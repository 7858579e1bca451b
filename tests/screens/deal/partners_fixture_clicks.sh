#!/usr/bin/env bash
# The game program's trade partner fixture under a display: once the chooser has shown, a click on the second
# partner's bubble and one on start reach the game as 10234 with the second partner's token (3). With "tabletop"
# the table-top chooser shows over the table-top HUD's boxes, and one click on the second partner's box is
# enough. Run under xvfb-run.
#   partners_fixture_clicks.sh BIN WORK [tabletop]
set -u
bin=$1 work=$2 mode=${3:-}
rm -rf "$work"
mkdir -p "$work/data"
# A data folder of its own: tests running beside it must not change the preferences it starts from.
export QUORVANE_DATA_DIR="$work/data"
table=()
[[ $mode == tabletop ]] && table=(--tabletop 1)
"$bin/quorvane" --fixture partners "${table[@]}" --dump-views "$work/views.txt" --frames 20000 >"$work/out.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
waitFor() {  # pattern file tenths
  for _ in $(seq 1 "$3"); do grep -q "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
if ! waitFor "fixture partners shown" "$work/out.log" 900; then
  echo "the chooser did not show:"
  cat "$work/out.log"
  exit 1
fi
centreOf() {  # a dump line
  sed -E 's/.*screen=\(([^,]*), ([^,]*), ([^,]*), ([^)]*)\).*/\1 \2 \3 \4/' <<<"$1" |
    awk '{printf "%d %d", $1 + $3 / 2, $2 + $4 / 2}'
}
# The transparent buttons over the bubbles (over the boxes at the table) are the only plain buttons of the tree,
# in partner order.
second=$(grep -E '^ *UIButton ' "$work/views.txt" | sed -n 2p)
[[ -n $second ]] || { echo "no second partner button in the dump"; exit 1; }
read -r bx by <<<"$(centreOf "$second")"
if [[ $mode == tabletop ]]; then
  # Over the second partner's box: one click chooses and starts.
  xdotool mousemove "$bx" "$by" click 1
  where="a click at $bx $by"
else
  start=$(grep "outlet=m_pStartButton\$" "$work/views.txt")
  [[ -n $start ]] || { echo "no start button in the dump"; exit 1; }
  read -r sx sy <<<"$(centreOf "$start")"
  # The two clicks reach the game in order, the bubble's first.
  xdotool mousemove "$bx" "$by" click 1
  xdotool mousemove "$sx" "$sy" click 1
  where="clicks at $bx $by and $sx $sy"
fi
waitFor "game <- 10234 3" "$work/out.log" 300 || {
  echo "no 10234 3 after $where"
  grep "game <-" "$work/out.log"
  exit 1
}
grep "game <-" "$work/out.log"
# Chosen once: the button is off after the first tap.
[[ $(grep -c "game <- 10234" "$work/out.log") == 1 ]] || { echo "10234 more than once"; exit 1; }
