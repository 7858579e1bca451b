#!/usr/bin/env bash
# Runs a copy of run.sh in a scratch tree whose cmake, scripts/deps.sh, xvfb-run and build/bin programs only record
# how they were called, and checks that it builds the program it starts and the content pack, and nothing else;
# that with a display the game starts in it, and without one the game plays computer players under xvfb-run and
# run.sh ends with the game's last figures and the game's status.
set -euo pipefail
run_sh=$1
tree=$(mktemp -d /tmp/qv-run-sh-XXXXXX)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build/bin" "$tree/stubs"
cp "$run_sh" "$tree/run.sh"
printf '#!/bin/sh\nexit 0\n' > "$tree/scripts/deps.sh"
cat > "$tree/stubs/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >> "$QV_RUN_LOG"
case "$*" in
  *"--target help"*)
    printf 'all: phony\ncontent_pack: phony\n'
    [ -n "$QV_NO_GAME" ] || printf 'quorvane: phony\n'
    printf 'quorvane-sim: phony\nplatform_system_tests: phony\n' ;;
esac
STUB
cat > "$tree/stubs/xvfb-run" <<'STUB'
#!/bin/sh
echo "xvfb-run $1 $2 \"$3\"" >> "$QV_RUN_LOG"
shift 3
DISPLAY=:77 exec "$@"
STUB
# The game stand-in prints a game's closing lines, and ends with QV_GAME_STATUS.
cat > "$tree/build/bin/quorvane" <<'STUB'
#!/bin/sh
echo "quorvane $* (display ${DISPLAY:-none})" >> "$QV_RUN_LOG"
echo "loading complete: frame 70, 900.000 ms"
echo "game over: turns 120, rolls 130, physics 130"
echo "frame times: 9000 frames"
exit "${QV_GAME_STATUS:-0}"
STUB
printf '#!/bin/sh\necho "quorvane-sim $*" >> "$QV_RUN_LOG"\n' > "$tree/build/bin/quorvane-sim"
chmod +x "$tree/scripts/deps.sh" "$tree/stubs/"* "$tree/build/bin/"*

fail=0
out="$tree/out"
check() {  # display, expected program line, expected build line, [expected status, expected last line]
  local log="$tree/log.$RANDOM" status=0
  : > "$log"
  DISPLAY=$1 QV_RUN_LOG=$log PATH="$tree/stubs:$PATH" bash "$tree/run.sh" > "$out" || status=$?
  local builds
  builds=$(grep '^cmake --build' "$log" | grep -v -- '--target help' || true)
  if [[ "$builds" != "$3" ]]; then
    echo "DISPLAY='$1': built [$builds], expected [$3]"; fail=1
  fi
  if ! grep -qx -- "$2" "$log"; then
    echo "DISPLAY='$1': started [$(grep -v '^cmake' "$log" || true)], expected [$2]"; fail=1
  fi
  if [[ "$status" != "${4:-0}" ]]; then
    echo "DISPLAY='$1': status $status, expected ${4:-0}"; fail=1
  fi
  if [[ -n "${5:-}" && "$(tail -1 "$out")" != "$5" ]]; then
    echo "DISPLAY='$1': ended with [$(tail -1 "$out")], expected [$5]"; fail=1
  fi
}
jobs=$(nproc)
game_build="cmake --build build -j $jobs --target quorvane content_pack"
headless="quorvane --autoplay 4 --seed 1 --frame-step 0.1 --draw-every 4 (display :77)"
over="game over: turns 120, rolls 130, physics 130"
check ":99" "quorvane  (display :99)" "$game_build"
check "" "$headless" "$game_build" 0 "$over"
grep -qx 'xvfb-run -a -s "-screen 0 1280x1024x24"' "$tree"/log.* || { echo "the game did not run under xvfb-run"; fail=1; }
QV_GAME_STATUS=1 check "" "$headless" "$game_build" 1 "$over"
# A tree without the game program plays the headless simulator.
QV_NO_GAME=1 check "" "quorvane-sim --games 10 --players 4 --seed 1" \
  "cmake --build build -j $jobs --target quorvane-sim content_pack"
exit $fail
