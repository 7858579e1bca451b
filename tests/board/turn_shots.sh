#!/usr/bin/env bash
# Computer players on the real board: the game program plays a game (TURNS turns of it, or 0: to its end) with a
# fixed frame step (the physics dice and the walks take their time; a frame is drawn only every 1000th and when a
# shot is due, drawing being where the time of a whole game went), shooting each turn's idle overview, and the
# checker finds every uncovered square in its painted colour where the camera's matrices put it (and every token
# on its lane point, every owner marker in its owner's colour and sealed when mortgaged). The game's event log
# names every card drawn and every pass of Go, and repeats no line. Arguments after LEAST go to the game (a
# table-top game: --tabletop --display 1024x768).
set -euo pipefail
bin=$1 out=$2 turns=$3 least=$4
shift 4
rm -rf "$out"
mkdir -p "$out/shots" "$out/data" "$out/pps"
# Preferences and the navigator channel stay in the test's folder.
export XDG_DATA_HOME="$out/data" QUORVANE_PPS_ROOT="$out/pps"
run=("$bin/quorvane" --autoplay 4 --seed 3 --frame-step 0.1 --draw-every 1000 --shots "$out/shots"
  --event-log "$out/events.txt" "$@")
if [[ "$turns" != 0 ]]; then run+=(--turns "$turns"); fi
if [[ -z "${DISPLAY:-}" ]]; then run=(bash "$(dirname "$0")/../support/with_xvfb.sh" "${run[@]}"); fi
"${run[@]}" >"$out/game.txt" 2>&1 || { echo "the game program failed"; tail -20 "$out/game.txt"; exit 1; }
/usr/bin/python3 "$(dirname "$0")/check_board_shots.py" "$out/shots" | tee "$out/check.txt"
# The computers threw the physics dice: every roll the rules counted was read off the board.
grep -E '^(turn limit|game over): turns [0-9]+, rolls ([0-9]+), physics \2$' "$out/game.txt" ||
  { echo "the rolls did not all come from the physics dice"; grep -E '^(turn limit|game over)' "$out/game.txt"; exit 1; }
grep -E '^event log: cards ([0-9]+) of \1, go ([0-9]+) of \2, repeats 0$' "$out/game.txt" ||
  { echo "the event log did not tell the game"; grep -E '^event log' "$out/game.txt"; grep repeats "$out/game.txt"; exit 1; }
shots=$(sed -n 's/^shots \([0-9]*\), mismatches 0$/\1/p' "$out/check.txt")
[[ -n "$shots" && "$shots" -ge "$least" ]] || { echo "expected at least $least shots without a mismatch"; exit 1; }
