#!/usr/bin/env bash
# The game program plays its sound through the real audio facade: a seeded autoplay game writes its mixed output to
# a WAV capture and its sound log, and every effect it asked for is heard in the capture near its frame; with the
# stored music choice (the tracks in turn) the music is heard all along.
# usage: game_audio.sh QUORVANE CHECK_SCRIPT WORK_FOLDER
set -uo pipefail
game=$1 check=$2 work=$3
xvfb=$(cd "$(dirname "$0")/../../support" && pwd)/with_xvfb.sh
rm -rf "$work"
mkdir -p "$work"
status=0
run() {  # NAME ARGS...: plays, checks, leaves the verdict in $work/NAME.verdict; fails when either fails
  local name=$1
  shift
  local rc
  rm -f "$work/$name.wav"
  # An X server of its own, whose display number the server picks (two xvfb-run -a side by side can take one).
  QUORVANE_DATA_DIR=$(mktemp -d "$work/data-XXXXXX") bash "$xvfb" \
    "$game" --autoplay 4 --seed 3 --frame-step 0.1 --draw-every 4 --audio-device "wav:$work/$name.wav" \
    --sound-log "$work/$name.log" "$@" >"$work/$name.out" 2>&1
  rc=$?
  if ((rc != 0)); then
    echo "$name: the game ended with status $rc"
    tail -5 "$work/$name.out"
    return 1
  fi
  /usr/bin/python3 "$check" "$work/$name.wav" "$work/$name.log" >"$work/$name.verdict"
  rc=$?
  sed "s/^/$name: /" "$work/$name.verdict"
  return $rc
}
run effects --turns 8 --music 4 || status=1
asked=$(sed -n 's/^asked \([0-9]*\),.*/\1/p' "$work/effects.verdict" 2>/dev/null)
if [[ -z $asked || $asked -lt 5 ]]; then
  echo "effects: too few sounds asked for (${asked:-none})"
  status=1
fi
if grep -q music "$work/effects.verdict" 2>/dev/null; then
  echo "effects: music heard with the music off"
  status=1
fi
# The capture lasts as long as the run takes on the clock, and an unshaded run on an idle machine plays eight turns
# in under four seconds: the music is judged by whole 5 s after it starts, so this run plays more turns.
run music --turns 20 || status=1
grep -qx "music yes" "$work/music.verdict" 2>/dev/null || { echo "music: the music is not heard"; status=1; }
exit $status
