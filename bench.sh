#!/usr/bin/env bash
# Builds and runs the benchmarks (never part of the tests). Extra arguments go to every benchmark program,
# for example --benchmark_filter=Churn.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target benchmarks
for b in build/bin/bench-*; do
  [[ -x $b ]] || continue
  echo "== $b"
  "$b" "$@"
done
