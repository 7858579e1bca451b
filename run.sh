#!/usr/bin/env bash
# Builds Quorvane, makes the default content pack and starts the most complete program there is.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"

if [[ -x build/bin/quorvane ]]; then
  [[ -n "${DISPLAY:-}" ]] || exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/quorvane "$@"
  exec build/bin/quorvane "$@"
fi
# The game program with its screens and 3D board is not built yet.
if [[ -n "${DISPLAY:-}" && -x build/bin/display-demo ]]; then
  echo "run.sh: the game program is not built yet; starting build/bin/display-demo (close its window to end)."
  exec build/bin/display-demo "$@"
fi
echo "run.sh: the game program is not built yet; playing computer games headless with build/bin/quorvane-sim."
[[ $# -gt 0 ]] || set -- --games 10 --players 4 --seed 1
exec build/bin/quorvane-sim "$@"
