#!/usr/bin/env bash
# Builds the calculation benchmarks in the "bench" preset's optimised build
# (build/bench) and runs them: StrToFloat against strtold, FloatToStrF against
# snprintf, the Calculate command, quembrel-calc --batch against a
# strtod/printf program on 10^6 lines, the --si design on 10^6 lines and a
# sweep, quembrel-calc --si --batch on 10^5 designs near the ideal
# rectifier's, most with a damping branch, and the design behind a real
# source (a bridge with losses, a bridge6 with leakage, and the same lines
# behind an ideal rectifier) on 2·10^4 lines, in rows per second per core
# against the goal of 10^5. Prints each figure and ratio at the end.
# Then the software Extended against the x87 (soft_extended_bench).
#
#   bench/calc/run.sh [Google Benchmark options...]
#
# Set QUEMBREL_BENCH_NO_BATCH=1 to leave out the batch comparison.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target calc_bench quembrel-calc calc_baseline soft_extended_bench -j2
build/bench/bench/calc/calc_bench "$@"
build/bench/bench/calc/soft_extended_bench

# quembrel-calc --verify: the design, ngspice's two runs and the comparison,
# wall-clock time of the whole command (goal: under one second each).
for design in "2 100 8 12 20 2" "6 300 30.857 540 10 20"; do
  times=()
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    build/bench/tools/calc_cli/quembrel-calc --verify $design >/dev/null
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  verdict=$([[ $median -lt 1000 ]] && echo met || echo MISSED)
  printf '%-30s %6d ms median of 5   (goal < 1000 ms: %s)\n' "verify/$design" "$median" "$verdict"
done
