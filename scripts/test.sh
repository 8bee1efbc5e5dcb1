#!/usr/bin/env bash
# Installs what is missing, builds Quembrel with its tests and runs every test.
# QUEMBREL_DIFFERENTIAL_CASES=N asks the differential test for N cases per group.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default --parallel 2
