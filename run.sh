#!/usr/bin/env bash
# Builds Quorvane's default content pack and the game program, then starts the game: in a window on the display,
# or, with no display, a game of computer players under a virtual X server. Only what it starts is built:
# ./test.sh builds the tests.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null

targets="$(cmake --build build --target help)"
has_target() { grep -q "^$1: " <<<"$targets"; }

# The game program opens a window on the display; without one it plays a game of computer players under a
# virtual X server (xvfb-run) and tells how it ended. The headless simulator is the fallback of a tree without
# the game program.
if has_target quorvane; then
  program=quorvane
else
  program=quorvane-sim
fi
echo "run.sh: building $program and the content pack (a first build takes a few minutes)."
cmake --build build -j "$(nproc)" --target "$program" content_pack

if [[ "$program" == quorvane-sim ]]; then
  echo "run.sh: playing computer games headless with build/bin/quorvane-sim."
  [[ $# -gt 0 ]] || set -- --games 10 --players 4 --seed 1
  exec build/bin/quorvane-sim "$@"
fi
if [[ -n "${DISPLAY:-}" ]]; then
  exec build/bin/quorvane "$@"
fi
[[ $# -gt 0 ]] || set -- --autoplay 4 --seed 1 --frame-step 0.1 --draw-every 4
log=build/run-headless.log
echo "run.sh: no display; playing build/bin/quorvane $* under xvfb-run (its output: $log)."
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/quorvane "$@" >"$log" 2>&1 || status=$?
# How the game ended: the figures of its last turn.
grep -E '^(game over|turn limit): ' "$log" || tail -5 "$log"
exit "$status"
