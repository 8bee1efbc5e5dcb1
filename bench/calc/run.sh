#!/usr/bin/env bash
# Builds the calculation benchmarks in an optimised build of their own and runs
# them: StrToFloat against strtold, FloatToStrF against snprintf, the Calculate
# command, and quembrel-calc --batch against a strtod/printf program on 10^6
# lines. Prints each figure and ratio at the end.
#
#   bench/calc/run.sh [build folder] [Google Benchmark options...]
#
# Set QUEMBREL_BENCH_NO_BATCH=1 to leave out the batch comparison.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-calc}
shift || true

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUEMBREL_BUILD_BENCHMARKS=ON -DQUEMBREL_BUILD_TESTS=OFF -DQUEMBREL_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target calc_bench quembrel-calc calc_baseline -j2
"$build/bench/calc/calc_bench" "$@"
