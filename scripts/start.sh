#!/usr/bin/env bash
# Installs what building and running need (not the test tools), builds the
# programs without their tests and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh program
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/app/quembrel
