#!/usr/bin/env bash
# A person at seat 0 among computers: the game program says where the dice rest on the screen when the person's
# first turn waits for a throw, and a drag through the window's X input from there 150 pixels up throws them: the
# log shows a roll by touch and its faces. Runs inside an X server (xvfb-run gives one when DISPLAY is unset).
set -uo pipefail
bin=$1 out=$2
if [[ -z "${DISPLAY:-}" ]]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"; fi
rm -rf "$out"
mkdir -p "$out/data" "$out/pps"
export XDG_DATA_HOME="$out/data" QUORVANE_PPS_ROOT="$out/pps"
"$bin/quorvane" --autoplay 4 --human-seat 0 --seed 3 --frame-step 0.1 --draw-every 4 --turns 3 >"$out/game.txt" 2>&1 &
game=$!
trap 'kill $game 2>/dev/null; wait $game 2>/dev/null' EXIT
# Waits up to $2 seconds for a line matching $1 in the game's log.
await() {
  local deadline=$((SECONDS + $2))
  until grep -qE "$1" "$out/game.txt"; do
    ((SECONDS < deadline)) && kill -0 $game 2>/dev/null || return 1
    sleep 0.2
  done
}
await '^human seat 0: turn 1, the dice rest at' 90 || { echo "the person's turn never waited for a throw"; tail "$out/game.txt"; exit 1; }
read -r x y < <(sed -n 's/^human seat 0: turn 1, the dice rest at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$out/game.txt" | head -1)
window=
for _ in $(seq 50); do
  window=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -1) && [[ -n $window ]] && break
  sleep 0.2
done
[[ -n $window ]] || { echo "no game window"; exit 1; }
# On a loaded machine frames are slow (the game's time per frame is fixed, so a throw takes its frames whatever
# the wall clock says), and a drag may be lost between two frames: then the dice are offered again (a new
# "human seat" line) and, as a person would, the drag is made again.
offers() { grep -c '^human seat 0: turn 1,' "$out/game.txt"; }
for attempt in 1 2 3; do
  seen=$(offers)
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1
  for k in $(seq 1 15); do
    sleep 0.02
    xdotool mousemove --window "$window" "$x" $((y - 10 * k))
  done
  xdotool mouseup 1
  deadline=$((SECONDS + 150))
  until grep -qE '^dice: the roll by touch shows [1-6] and [1-6]$' "$out/game.txt"; do
    { ((SECONDS < deadline)) && kill -0 $game 2>/dev/null; } || { echo "the drag threw nothing"; tail "$out/game.txt"; exit 1; }
    (($(offers) > seen)) && break
    sleep 0.2
  done
  grep -qE '^dice: the roll by touch shows' "$out/game.txt" && break
  [[ $attempt == 3 ]] && { echo "three drags threw nothing"; tail "$out/game.txt"; exit 1; }
done
grep -E '^human seat|^dice:' "$out/game.txt"
