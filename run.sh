#!/usr/bin/env bash
# Builds Quorvane, makes the default content pack and starts the most complete program there is.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"

# build/bin/quorvane starts, but its root view draws nothing yet (no screens, no 3D board), so until it does the
# most complete program is still one of these.
if [[ -n "${DISPLAY:-}" && -x build/bin/display-demo ]]; then
  echo "run.sh: the game program does not draw yet; starting build/bin/display-demo (close its window to end)."
  exec build/bin/display-demo "$@"
fi
echo "run.sh: the game program does not draw yet; playing computer games headless with build/bin/quorvane-sim."
[[ $# -gt 0 ]] || set -- --games 10 --players 4 --seed 1
exec build/bin/quorvane-sim "$@"
