#!/usr/bin/env bash
# deal-sim and quorvane-sim --controller with the same options: their reports (stdout) are equal and their
# --answers files are byte for byte the same.
#   answers_match.sh BIN WORK OPTION...
# DEAL_SIM_OPTIONS holds options for deal-sim alone (--real-trade).
set -u
bin=$1 work=$2
shift 2
rm -rf "$work"
mkdir -p "$work"
"$bin/deal-sim" ${DEAL_SIM_OPTIONS:-} "$@" --answers "$work/A.csv" >"$work/deal-sim.txt" 2>"$work/deal-sim.err" ||
  { echo "deal-sim failed:"; cat "$work/deal-sim.txt" "$work/deal-sim.err"; exit 1; }
"$bin/quorvane-sim" --controller "$@" --answers "$work/B.csv" >"$work/quorvane-sim.txt" 2>"$work/quorvane-sim.err" ||
  { echo "quorvane-sim failed:"; cat "$work/quorvane-sim.txt" "$work/quorvane-sim.err"; exit 1; }
cat "$work/deal-sim.txt"
grep "^deal-sim:" "$work/deal-sim.err"
diff -u "$work/quorvane-sim.txt" "$work/deal-sim.txt" || { echo "the reports differ"; exit 1; }
cmp "$work/B.csv" "$work/A.csv" || { diff "$work/B.csv" "$work/A.csv"; exit 1; }
echo "answers: $(($(wc -l <"$work/A.csv") - 1)) ids, cmp 0"
