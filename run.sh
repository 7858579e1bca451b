#!/usr/bin/env bash
# Builds Quorvane, makes the default content pack and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"

# The most complete program there is.
for prog in quorvane display-demo platform-demo quorvane-sim; do
  if [[ -x build/bin/$prog ]]; then
    case $prog in
      quorvane) ;;
      *) echo "run.sh: the game program is not built yet; starting build/bin/$prog instead." ;;
    esac
    args=("$@")
    [[ $prog == quorvane-sim && ${#args[@]} -eq 0 ]] && args=(--games 10 --players 4 --seed 1)
    if [[ $prog != quorvane-sim && -z "${DISPLAY:-}" ]]; then
      exec xvfb-run -a -s "-screen 0 1280x1024x24" "build/bin/$prog" "${args[@]}"
    fi
    exec "build/bin/$prog" "${args[@]}"
  fi
done
echo "run.sh: the default content pack is in build/app/native; no program to start yet."
