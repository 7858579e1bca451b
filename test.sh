#!/usr/bin/env bash
# Builds everything and runs every test.
#   ./test.sh           the normal build in build/, all tests
#   ./test.sh --asan    AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/, all tests but "nosan"
#   ./test.sh --tsan    ThreadSanitizer build in build-tsan/, the "tsan" tests
#   ./test.sh --fuzz    clang libFuzzer build in build-fuzz/, every fuzz target for a bounded time
# Extra arguments after the option go to ctest (for example -R '^game\.').
set -euo pipefail
cd "$(dirname "$0")"

mode=normal
case "${1:-}" in
  --asan) mode=asan; shift ;;
  --tsan) mode=tsan; shift ;;
  --fuzz) mode=fuzz; shift ;;
esac

scripts/deps.sh

jobs=$(nproc)
case $mode in
  normal) dir=build;      sanitize="";        select=() ;;
  asan)   dir=build-asan; sanitize="address"; select=(-LE nosan) ;;
  tsan)   dir=build-tsan; sanitize="thread";  select=(-L tsan) ;;
  fuzz)   dir=build-fuzz; sanitize="address"; select=(-L fuzz) ;;
esac

# A clean clone in another folder still hits the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

if [[ $mode == fuzz ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQV_SANITIZE="$sanitize" -DQV_FUZZ=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target fuzzers
elif [[ $mode == tsan ]]; then
  cmake -S . -B "$dir" -G Ninja -DQV_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir" -j "$jobs" --target tsan_tests
else
  werror=OFF
  [[ $mode == normal ]] && werror=ON
  cmake -S . -B "$dir" -G Ninja -DQV_SANITIZE="$sanitize" -DQV_WERROR=$werror >/dev/null
  cmake --build "$dir" -j "$jobs"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

run=(ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${select[@]}" "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  # Tests that open windows get a private X server.
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
