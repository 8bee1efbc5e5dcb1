#!/usr/bin/env bash
# Installs what is missing, builds Quembrel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [[ -x build/default/app/quembrel ]]; then
  exec build/default/app/quembrel
fi
echo "Built the calculation library; the window is not part of this build yet."
