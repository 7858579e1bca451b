#!/usr/bin/env bash
# A seeded autoplay game repeats: two runs of the same seed write byte-equal event logs (the event log's lines,
# the dice faces and the payments, by turn), and the rule checks after every turn find nothing.
# usage: event_log.sh QUORVANE WORK_FOLDER
set -uo pipefail
game=$1 work=$2
xvfb=$(cd "$(dirname "$0")/../../support" && pwd)/with_xvfb.sh
rm -rf "$work"
mkdir -p "$work"
play() {  # NAME
  local rc
  # An X server of its own, whose display number the server picks (two xvfb-run -a side by side can take one).
  QUORVANE_DATA_DIR=$(mktemp -d "$work/data-XXXXXX") QUORVANE_PPS_ROOT=$(mktemp -d "$work/pps-XXXXXX") \
    bash "$xvfb" "$game" --autoplay 4 --seed 5 --frame-step 0.1 --draw-every 4 \
    --turns 4 --music 4 --audio-device null --event-log "$work/$1.txt" --check-rules >"$work/$1.out" 2>&1
  rc=$?
  if ((rc != 0)); then
    echo "$1: the game ended with status $rc"
    tail -5 "$work/$1.out"
    return 1
  fi
}
play first && play second || exit 1
status=0
grep -Eq '^turn limit: turns [0-9]+, rolls [0-9]+, physics [0-9]+, violations 0$' "$work/first.out" ||
  { echo "no clean rule check:"; grep -E '^(turn limit|game over)|violation' "$work/first.out"; status=1; }
for kind in '^game players 4$' '^turn [1-4] player [0-3]$' '^  dice [1-6] [1-6]$' '^  pay ' '^  log [0-3] "'; do
  grep -Eq "$kind" "$work/first.txt" || { echo "the event log has no line like $kind"; status=1; }
done
cmp "$work/first.txt" "$work/second.txt" || { diff "$work/first.txt" "$work/second.txt" | head -20; status=1; }
exit $status
