#!/usr/bin/env bash
# Times CI as a clean machine sees it: clones the committed tree into a temporary folder, runs .ci/run there with
# the compiler cache off and prints, for each pass, its wall and CPU seconds, what its build and its tests cost
# and a model of its wall time on 2 and 8 cores.
#   scripts/ci-time.sh [--cores LIST] [--keep] [--report DIR]
#     --cores 0,1    run pinned to those CPUs (taskset), so that nproc and every pass see that many cores
#     --keep         keep the clone (its build folders hold the logs) and print where it is
#     --report DIR   only print the report of a clone already run (DIR is the clone)
# The CPU seconds are user + system time of each pass's whole process tree. A compile or a test is one process on
# one core, so each build edge's and each test's wall time (.ninja_log, ctest's cost data) is its CPU time as long
# as the machine was not overloaded. On n cores a pass takes about build/n + max(tests/n, longest test): ninja
# keeps n jobs busy, and ctest does too until the longest test is the last one left.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores="" keep=0 report=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --report) report=$2; shift 2 ;;
    *) echo "usage: $(basename "$0") [--cores LIST] [--keep] [--report DIR]" >&2; exit 2 ;;
  esac
done

print_report() {
  local dir=$1
  python3 - "$dir" <<'EOF'
import os, sys
clone = sys.argv[1]
times = {}
path = os.path.join(clone, "ci-times.txt")
if os.path.exists(path):
    for line in open(path):
        f = line.split()
        if len(f) == 4:
            times[f[0]] = (float(f[1]), float(f[2]) + float(f[3]))
passes = [("asan", "build-asan"), ("tsan", "build-tsan"), ("plain", "build")]
for name, folder in passes:
    b = os.path.join(clone, folder)
    if not os.path.isdir(b):
        continue
    edges = {}
    log = os.path.join(b, ".ninja_log")
    if os.path.exists(log):
        for line in open(log):
            if line.startswith("#"):
                continue
            start, end, _, target, h = line.split("\t")
            key = (start, end, h)
            if key not in edges:  # an edge with several outputs is logged once per output
                edges[key] = [(int(end) - int(start)) / 1000.0, target]
    build = sum(e[0] for e in edges.values())
    tests = {}
    cost = os.path.join(b, "Testing", "Temporary", "CTestCostData.txt")
    if os.path.exists(cost):
        for line in open(cost):
            f = line.split()
            if line.startswith("---"):
                break
            if len(f) == 3:
                tests[f[0]] = float(f[2])
    run = sum(tests.values())
    longest = max(tests.values(), default=0.0)
    wall, cpu = times.get(name, (0.0, 0.0))
    print(f"== {name}: wall {wall / 60:.1f} min, CPU {cpu:.0f} s (user + sys)")
    print(f"   build: {len(edges)} edges, {build:.0f} s; tests: {len(tests)}, {run:.0f} s, longest {longest:.0f} s")
    for n in (2, 8):
        print(f"   model on {n} cores: {(build / n + max(run / n, longest)) / 60:.1f} min")
    kinds = {}
    for t, target in edges.values():
        k = "link" if not target.endswith(".o") and "CMakeFiles" not in target or target.endswith(".a") else "compile"
        kinds[k] = kinds.get(k, 0) + t
    print("   " + ", ".join(f"{k} {v:.0f} s" for k, v in sorted(kinds.items())))
    print("   slowest build steps:")
    for t, target in sorted(edges.values(), reverse=True)[:12]:
        print(f"     {t:7.1f}  {target}")
    print("   slowest tests:")
    for test, t in sorted(tests.items(), key=lambda x: -x[1])[:12]:
        print(f"     {t:7.1f}  {test}")
    fuzz = [t for test, t in tests.items() if ".fuzz." in test]
    if fuzz:
        print(f"   fuzz targets: {len(fuzz)}, {sum(fuzz):.0f} s")
EOF
}

if [[ -n $report ]]; then
  print_report "$report"
  exit 0
fi

clone=$(mktemp -d /tmp/qv-ci-time.XXXXXX)
git clone -q "$root" "$clone"
pin=()
[[ -n $cores ]] && pin=(taskset -c "$cores")
cd "$clone"
start=$(date +%s)
status=0
CCACHE_DISABLE=1 QV_CI_TIMES="$clone/ci-times.txt" "${pin[@]}" .ci/run >"$clone/ci.log" 2>&1 || status=$?
echo "CI exit status $status after $(( ($(date +%s) - start) / 60 )) min (log: $clone/ci.log)"
print_report "$clone"
if [[ $keep == 1 ]]; then
  echo "clone kept: $clone"
else
  rm -rf "$clone"
fi
exit $status
