#!/usr/bin/env bash
# Builds Quorvane's default content pack and the most complete program there is, then starts that program. Only
# what it starts is built: ./test.sh builds the tests.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null

targets="$(cmake --build build --target help)"
has_target() { grep -q "^$1: " <<<"$targets"; }

# The game program needs a display; without one, computer games are played headless.
if [[ -n "${DISPLAY:-}" ]] && has_target quorvane; then
  program=quorvane
else
  program=quorvane-sim
fi
echo "run.sh: building $program and the content pack (a first build takes a few minutes)."
cmake --build build -j "$(nproc)" --target "$program" content_pack

case "$program" in
  quorvane)
    exec build/bin/quorvane "$@"
    ;;
  *)
    echo "run.sh: no display; playing computer games headless with build/bin/quorvane-sim."
    [[ $# -gt 0 ]] || set -- --games 10 --players 4 --seed 1
    exec build/bin/quorvane-sim "$@"
    ;;
esac
