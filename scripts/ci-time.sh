#!/usr/bin/env bash
# Times CI as a clean machine sees it: clones the committed tree into a temporary folder, runs .ci/run there with
# the compiler cache off and prints, for each pass, its wall and CPU seconds, what its build and its tests cost
# and a model of its wall time on 2 and 8 cores.
#   scripts/ci-time.sh [--cores LIST] [--passes LIST] [--keep] [--report DIR] [--costs DIR]
#     --cores 0,1    run pinned to those CPUs (taskset), so that nproc and every pass see that many cores
#     --passes "plain asan"
#                    run only those passes of .ci/run, in that order
#     --keep         keep the clone (its build folders hold the logs) and print where it is
#     --report DIR   only print the report of a clone already run (DIR is the clone)
#     --costs DIR    write the test timings of a clone already run into .ci/test-costs (test.sh gives them to
#                    ctest in a clean build, so that the longest tests start first)
# The CPU seconds are user + system time of each pass's whole process tree. A compile or a test is one process on
# one core, so each build edge's and each test's wall time (.ninja_log, ctest's LastTest.log) is its CPU time as long
# as the machine was not overloaded. On n cores a pass takes about build/n + max(tests/n, longest test): ninja
# keeps n jobs busy, and ctest does too until the longest test is the last one left.
set -euo pipefail
print_report() {
  local dir=$1
  python3 - "$dir" <<'EOF'
import os, re, sys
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
    # Each test's time in the last run (ctest's cost data holds averages over the runs, seeded ones among them).
    tests = {}
    last = os.path.join(b, "Testing", "Temporary", "LastTest.log")
    if os.path.exists(last):
        test = None
        for line in open(last, errors="replace"):
            m = re.match(r"[0-9]+/[0-9]+ Test: (.*)", line)
            if m:
                test = m.group(1).strip()
            m = re.match(r"Test time = *([0-9.]+) sec", line)
            if m and test:
                tests[test] = float(m.group(1))
                test = None
    run = sum(tests.values())
    longest = max(tests.values(), default=0.0)
    wall, cpu = times.get(name, (0.0, 0.0))
    longest_step = max((e[0] for e in edges.values()), default=0.0)
    if name in times:
        print(f"== {name}: wall {wall / 60:.1f} min, CPU {cpu:.0f} s (user + sys)")
    else:
        print(f"== {name}: (no pass times: run by another script)")
    print(f"   build: {len(edges)} steps, {build:.0f} s, longest {longest_step:.0f} s; "
          f"tests: {len(tests)}, {run:.0f} s, longest {longest:.0f} s")
    if cpu > build:
        # The tests' CPU share: what the pass used beyond its build steps (configure and ctest's own are small).
        print(f"   tests' CPU about {cpu - build:.0f} s, {100 * (cpu - build) / max(run, 1):.0f}% of their wall time")
    for n in (2, 8):
        print(f"   model on {n} cores: {(build / n + max(run / n, longest)) / 60:.1f} min")
    kinds = {}
    for t, target in edges.values():
        if target.endswith(".o"):
            k = "test code" if target.startswith("tests/") else "tool code" if target.startswith("tools/") else "library code"
        elif target.endswith(".a"):
            k = "archives"
        elif target.startswith(("tests/", "bin/", "fuzz/")):
            k = "links"
        else:
            k = "other"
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

# The whole run is one function, read before it starts: the run takes an hour, and bash would otherwise read the
# rest of this file, edited meanwhile, from where it stopped.
main() {
  root=$(cd "$(dirname "$0")/.." && pwd)
  cores="" keep=0 report="" costs="" passes="asan tsan plain"
  while [[ $# -gt 0 ]]; do
    case $1 in
      --cores) cores=$2; shift 2 ;;
      --passes) passes=$2; shift 2 ;;
      --keep) keep=1; shift ;;
      --report) report=$2; shift 2 ;;
      --costs) costs=$2; shift 2 ;;
      *) echo "usage: $(basename "$0") [--cores LIST] [--passes LIST] [--keep] [--report DIR] [--costs DIR]" >&2; exit 2 ;;
    esac
  done

  if [[ -n $costs ]]; then
    # From each test's time in the last run (ctest's own data holds averages over the runs, seeded ones among
    # them); tests under two seconds are left out: their order hardly matters.
    for pass in asan:build-asan tsan:build-tsan normal:build; do
      log=$costs/${pass#*:}/Testing/Temporary/LastTest.log
      [[ -f $log ]] || continue
      python3 - "$log" >"$root/.ci/test-costs/${pass%%:*}.txt" <<'EOF'
import re, sys
times, test = {}, None
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"[0-9]+/[0-9]+ Test: (.*)", line)
    if m:
        test = m.group(1).strip()
    m = re.match(r"Test time = *([0-9.]+) sec", line)
    if m and test:
        times[test], test = float(m.group(1)), None
for test, t in sorted(times.items(), key=lambda x: -x[1]):
    if t >= 2:
        print(f"{test} 1 {t:.1f}")
print("---")
EOF
    done
    exit 0
  fi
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
  CCACHE_DISABLE=1 QV_CI_TIMES="$clone/ci-times.txt" QV_CI_PASSES="$passes" "${pin[@]}" .ci/run >"$clone/ci.log" 2>&1 || status=$?
  echo "CI exit status $status after $(( ($(date +%s) - start) / 60 )) min (log: $clone/ci.log)"
  print_report "$clone"
  if [[ $keep == 1 ]]; then
    echo "clone kept: $clone"
  else
    rm -rf "$clone"
  fi
  exit $status
}

main "$@"
exit
