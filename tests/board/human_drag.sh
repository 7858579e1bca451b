#!/usr/bin/env bash
# A person at seat 0 among computers: the game program says where the dice rest on the screen each time the
# person's turn offers them for a throw, and a drag through the window's X input from there 150 pixels up throws
# them: the log shows a roll by touch and its faces. Runs in an X server of its own (xvfb-run), whatever DISPLAY
# says: the pointer and the stacking of windows are the server's, and another test's window over the game's on a
# shared display takes the press.
#
# The game's time per frame is fixed, so on a loaded machine its frames come slowly and a whole drag may reach it
# between two of them. Every step therefore waits for the game to show that it took the one before: the finger
# goes down, the game says the dice are held ("a roll by touch"), and only then does the finger move and lift.
set -uo pipefail
bin=$1 out=$2
if [[ -z "${QV_HUMAN_DRAG_X:-}" ]]; then
  QV_HUMAN_DRAG_X=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
rm -rf "$out"
mkdir -p "$out/data" "$out/pps"
export XDG_DATA_HOME="$out/data" QUORVANE_PPS_ROOT="$out/pps"
"$bin/quorvane" --autoplay 4 --human-seat 0 --seed 3 --frame-step 0.1 --draw-every 4 --turns 3 >"$out/game.txt" 2>&1 &
game=$!
trap 'xdotool mouseup 1 2>/dev/null; kill $game 2>/dev/null; wait $game 2>/dev/null' EXIT
count() { grep -cE "$1" "$out/game.txt"; }
# Waits up to $3 seconds for more than $2 lines matching $1 in the game's log; fails at once if the game ended.
await() {
  local deadline=$((SECONDS + $3))
  until (($(count "$1") > $2)); do
    { ((SECONDS < deadline)) && kill -0 $game 2>/dev/null; } || return 1
    sleep 0.1
  done
}
offer='^human seat 0: turn 1, the dice rest at'
held='^dice: a roll by touch$'
thrown='^dice: the roll by touch shows [1-6] and [1-6]$'
await "$offer" 0 240 || { echo "the person's turn never offered the dice"; tail "$out/game.txt"; exit 1; }
window=
deadline=$((SECONDS + 60))
until [[ -n $window ]] || ((SECONDS >= deadline)); do
  window=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -1)
  [[ -n $window ]] || sleep 0.2
done
[[ -n $window ]] || { echo "no game window"; exit 1; }
for attempt in 1 2 3; do
  offers=$(count "$offer")
  read -r x y < <(sed -n 's/^human seat 0: turn 1, the dice rest at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$out/game.txt" | tail -1)
  holds=$(count "$held")
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1
  if ! await "$held" "$holds" 60; then
    # The press was not taken: lift the finger and try again once the dice are (still or again) offered.
    xdotool mouseup 1
    kill -0 $game 2>/dev/null || break
    continue
  fi
  for k in $(seq 1 15); do xdotool mousemove --window "$window" "$x" $((y - 10 * k)); done
  xdotool mouseup 1
  # Thrown, or the throw called off and the dice offered again for another try.
  deadline=$((SECONDS + 120))
  until (($(count "$thrown") > 0)) || (($(count "$offer") > offers)); do
    { ((SECONDS < deadline)) && kill -0 $game 2>/dev/null; } || break 2
    sleep 0.1
  done
  (($(count "$thrown") > 0)) && break
done
if (($(count "$thrown") == 0)); then
  echo "the drag threw nothing"
  tail "$out/game.txt"
  exit 1
fi
grep -E '^human seat|^dice:' "$out/game.txt"
