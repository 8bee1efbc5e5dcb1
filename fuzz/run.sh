#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time from its committed seed corpus.
#   fuzz/run.sh [seconds-per-fuzzer]     (default 60; needs the "sanitize" build)
# New inputs go to a scratch folder; the committed corpus is only read. A
# crash, leak, hang or disagreement with the model fails the run and leaves
# the input in fuzz/artifacts/.
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."
build=build/sanitize
mkdir -p fuzz/artifacts
status=0
for name in str_to_float float_to_str calculate soft_extended layout design_file; do
  binary=$build/fuzz/${name}_fuzzer
  # A fuzzer that was not built is a failure, not a skip: a run that quietly
  # fuzzed nothing would pass.
  if [[ ! -x $binary ]]; then
    echo "$name: FAILED, no fuzzer at $binary (cmake --build --preset sanitize builds it)"
    status=1
    continue
  fi
  # The real window's layout is longer than any calculation input.
  max_len=4096
  if [[ $name == layout ]]; then max_len=16384; fi
  scratch=$(mktemp -d)
  log=$(mktemp)
  if "$binary" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" -print_final_stats=1 \
       -artifact_prefix=fuzz/artifacts/"$name"- "$scratch" fuzz/corpus/"$name" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "$name: $runs executions in $seconds s, nothing found"
  else
    echo "$name: FAILED"; tail -n 40 "$log"; status=1
  fi
  rm -rf "$scratch" "$log"
done
exit $status
