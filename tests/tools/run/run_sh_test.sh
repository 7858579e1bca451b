#!/usr/bin/env bash
# Runs a copy of run.sh in a scratch tree whose cmake, scripts/deps.sh and build/bin programs only record how they
# were called, and checks that it builds the program it starts and the content pack, and nothing else.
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
  *"--target help"*) printf 'all: phony\ncontent_pack: phony\nquorvane: phony\nquorvane-sim: phony\nplatform_system_tests: phony\n' ;;
esac
STUB
for program in quorvane-sim quorvane; do
  printf '#!/bin/sh\necho "%s $*" >> "$QV_RUN_LOG"\n' "$program" > "$tree/build/bin/$program"
done
chmod +x "$tree/scripts/deps.sh" "$tree/stubs/cmake" "$tree/build/bin/"*

fail=0
check() {  # display, expected program line, expected build line
  local log="$tree/log.$RANDOM"
  : > "$log"
  DISPLAY=$1 QV_RUN_LOG=$log PATH="$tree/stubs:$PATH" bash "$tree/run.sh" > /dev/null
  local builds
  builds=$(grep '^cmake --build' "$log" | grep -v -- '--target help' || true)
  if [[ "$builds" != "$3" ]]; then
    echo "DISPLAY='$1': built [$builds], expected [$3]"; fail=1
  fi
  if ! grep -qx -- "$2" "$log"; then
    echo "DISPLAY='$1': started [$(grep -v '^cmake' "$log" || true)], expected [$2]"; fail=1
  fi
}
jobs=$(nproc)
check "" "quorvane-sim --games 10 --players 4 --seed 1" "cmake --build build -j $jobs --target quorvane-sim content_pack"
check ":99" "quorvane " "cmake --build build -j $jobs --target quorvane content_pack"
exit $fail
