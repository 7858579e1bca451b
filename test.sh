#!/usr/bin/env bash
# Builds everything and runs every test.
#   ./test.sh           the normal build in build/, all tests
#   ./test.sh --asan    AddressSanitizer + UndefinedBehaviorSanitizer build (clang, with libFuzzer) in build-asan/:
#                       all tests but "nosan", the fuzz targets among them, each run for a few seconds
#   ./test.sh --tsan    ThreadSanitizer build in build-tsan/, the "tsan" tests
#   ./test.sh --fuzz    the fuzz targets alone, each for its own longer time, built as for --asan in build-fuzz/
#                       with the libraries' coverage instrumentation, which guides libFuzzer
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

if [[ $mode == asan || $mode == fuzz ]]; then
  # The AddressSanitizer pass links its fuzz targets with libFuzzer too, but its libraries leave out the coverage
  # instrumentation that guides the mutations (a fifth of their compile time, and a cost to every test): in two
  # seconds a target replays its seeds and mutates them. --fuzz builds its own folder with the coverage.
  coverage=OFF
  [[ $mode == fuzz ]] && coverage=ON
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$dir/CMakeCache.txt"; then
    rm -f "$dir/CMakeCache.txt"  # a build folder configured for another compiler
  fi
  # Seconds per target beside the unit tests (each also spends about two seconds starting and replaying its seeds);
  # --fuzz runs each for its own time.
  fuzz_cap=2
  [[ $mode == fuzz ]] && fuzz_cap=0
  # The pass that runs each test once compiles its code unoptimised: at -O1 the optimiser over the instrumented code
  # is two thirds of the libraries' compile time, more than twice what the slower tests (and the pack's writer,
  # which the build runs) then cost. The fuzz targets' long runs keep -O1.
  optimization=-O0
  [[ $mode == fuzz ]] && optimization=-O1
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQV_SANITIZE="$sanitize" -DQV_FUZZ=ON \
    -DQV_FUZZ_COVERAGE="$coverage" -DQV_FUZZ_MAX_SECONDS="$fuzz_cap" -DQV_SANITIZE_OPTIMIZATION="$optimization" >/dev/null
  if [[ $mode == fuzz ]]; then
    cmake --build "$dir" -j "$jobs" --target fuzzers
  else
    cmake --build "$dir" -j "$jobs"
  fi
elif [[ $mode == tsan ]]; then
  cmake -S . -B "$dir" -G Ninja -DQV_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir" -j "$jobs" --target tsan_tests
else
  flags=()
  if [[ -n ${QV_CI:-} ]]; then
    # CI builds from a clean clone to run the tests, whose backtraces need line tables only; full debug
    # information is a fifth of the optimised build's compile time. A developer's build keeps it.
    # The test programs' own code is compiled without optimisation there, as in the sanitizer builds that run the
    # same tests: a quarter less compile time for most of the build, and the code under test keeps -O2.
    # Each suite of a test program is one test there, run in one process, as in the sanitizer passes: a process
    # per case costs more than most cases take.
    flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
           -DQV_TEST_OPTIMIZATION=-O0 -DQV_TESTS_BY_SUITE=ON)
    # A clean CI build compiles with clang: its precompiled header of the test framework and the standard library,
    # shared by every test program, makes their compile about a third of gcc's (gcc's own precompiled header is
    # slower than none). The ThreadSanitizer pass still builds its part with gcc, and so does a developer's build.
    if [[ ! -f $dir/CMakeCache.txt ]]; then
      export CC=clang CXX=clang++
    fi
  fi
  cmake -S . -B "$dir" -G Ninja -DQV_WERROR=ON "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

# A clean build has no test timings, so ctest would start the longest tests whenever their turn comes and finish on
# one of them alone. The timings of a past CI run (.ci/test-costs, refreshed by scripts/ci-time.sh --costs) make it
# start them first; ctest replaces them with its own after the run, and a test they do not name starts last.
costs=$dir/Testing/Temporary/CTestCostData.txt
if [[ ! -f $costs && -f .ci/test-costs/$mode.txt ]]; then
  mkdir -p "$(dirname "$costs")"
  cp ".ci/test-costs/$mode.txt" "$costs"
fi

# Some tests spend part of their time waiting (on the X server, their child programs, a clock), so the plain and
# AddressSanitizer passes run half as many tests again as there are cores; the ThreadSanitizer tests, whose
# threads keep every core busy, run one per core.
test_jobs=$jobs
[[ $mode == normal || $mode == asan ]] && test_jobs=$(((jobs * 3 + 1) / 2))
# The guide walks each keep more than a core busy (the game, its renderer's threads, its X server) and must reach
# their pages within a time: ctest runs one of them per two cores at most, and two on a smaller machine (three at
# once on two cores ran past their limit, two did not), other tests beside them.
spec=$PWD/$dir/Testing/resources.json
mkdir -p "$(dirname "$spec")"
walks=$((jobs / 2 > 2 ? jobs / 2 : 2))
printf '{"version": {"major": 1, "minor": 0}, "local": [{"walks": [{"id": "0", "slots": %d}]}]}\n' "$walks" >"$spec"
run=(ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" --resource-spec-file "$spec" "${select[@]}" "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  # Tests that open windows get a private X server.
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
