#!/usr/bin/env bash
# Builds the calculation benchmarks in the "bench" preset's optimised build
# (build/bench) and runs them: StrToFloat against strtold, FloatToStrF against
# snprintf, the Calculate command, and quembrel-calc --batch against a
# strtod/printf program on 10^6 lines. Prints each figure and ratio at the end.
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
