#!/usr/bin/env bash
# Compares two builds of the benchmarks on this machine, whose speed can move by half
# within minutes (other machines share its cores): both binaries run the same benchmark
# at the same time, pinned to the same core, so that the scheduler interleaves them and
# both see the same machine. Rates are taken from CPU time (bytes per second where the
# benchmark sets them, our side's own rate for the side-by-side benchmark against JSON,
# else 1 / CPU time), which leaves out the other's turns. Runs of the
# same binary against itself agree within about 2%; runs one after the other do not.
# Two different builds can still read some per cent apart from one set to the next
# (1.08 in two sets, 1.01 twenty minutes later): check a small gain by the fastest of
# alternate runs as well.
#
#   scripts/compare-bench.sh BENCH_A BENCH_B FILTER [ROUNDS] [CPU]
#
# BENCH_A / BENCH_B: the benchmark binaries (copy one away before rebuilding). FILTER: a
# benchmark filter (a regular expression). Prints, for each benchmark the filter selects,
# the speed of B over A in every round (above 1: B is faster) and the median of the
# rounds. Benchmarks timed by wall clock (UseRealTime, manual times) cannot be compared so.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 BENCH_A BENCH_B FILTER [ROUNDS] [CPU]" >&2
  exit 2
fi
A=$1
B=$2
FILTER=$3
ROUNDS=${4:-3}
CPU=${5:-$(($(nproc) - 1))}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

mapfile -t NAMES < <("$A" --benchmark_filter="$FILTER" --benchmark_list_tests)
if [ ${#NAMES[@]} -eq 0 ]; then
  echo "no benchmark matches $FILTER" >&2
  exit 1
fi

for index in "${!NAMES[@]}"; do
  # The benchmark's whole name as a filter of its own: its regular-expression signs escaped.
  exact="^$(printf '%s' "${NAMES[$index]}" | sed 's/[][\\.*^$+?(){}|]/\\&/g')\$"
  for round in $(seq "$ROUNDS"); do
    for side in a b; do
      binary=$A
      [ $side = b ] && binary=$B
      taskset -c "$CPU" "$binary" --benchmark_filter="$exact" --benchmark_repetitions=5 \
        --benchmark_out="$WORK/$index-$round-$side.json" --benchmark_out_format=json > /dev/null 2>&1 &
    done
    wait
  done
done

python3 - "$WORK" "$ROUNDS" "${NAMES[@]}" <<'PY'
import json, statistics, sys

work, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def speed(path):
    values = []
    for run in json.load(open(path))["benchmarks"]:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        if "ours_MB/s" in run:
            values.append(run["ours_MB/s"])
        elif "bytes_per_second" in run:
            values.append(run["bytes_per_second"])
        elif run["cpu_time"] > 0:
            values.append(1.0 / run["cpu_time"])
    # A benchmark that skipped (an error) or took no CPU time of its own has no speed.
    return statistics.median(values) if values and statistics.median(values) > 0 else None

for index, name in enumerate(names):
    pairs = [(speed(f"{work}/{index}-{r}-b.json"), speed(f"{work}/{index}-{r}-a.json")) for r in range(1, rounds + 1)]
    if any(b is None or a is None for b, a in pairs):
        print(f"{name}: not compared (a side skipped it or measured no CPU time)")
        continue
    ratios = [b / a for b, a in pairs]
    print(f"{name}: B/A {statistics.median(ratios):.3f} (rounds: {' '.join(f'{x:.3f}' for x in ratios)})")
PY
