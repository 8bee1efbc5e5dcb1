#!/usr/bin/env bash
# The page's figures, printed with their goals: load, keystroke, size, and
# the WebAssembly Calculate against the native software Extended.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh build >/dev/null
export NODE_PATH=/usr/share/nodejs
out=build/web-bench
mkdir -p "$out"

calc_sources=(calc/*.cpp)
# The same sources and flags as the builds: natively -O2 with exceptions and
# the soft Extended; in WebAssembly the page's -O3, -flto and WebAssembly's
# own exceptions.
g++ -std=c++20 -O2 -I. -DQUEMBREL_SOFT_EXTENDED=1 "${calc_sources[@]}" bench/web/calculate_bench.cpp \
  -o "$out/calculate_native_soft"
em++ -std=c++20 -O3 -flto -fwasm-exceptions -I. -include web/compat/std_compat.h -DQUEMBREL_SOFT_EXTENDED=1 \
  "${calc_sources[@]}" web/compat/float_chars.cpp bench/web/calculate_bench.cpp \
  -sENVIRONMENT=node -sSINGLE_FILE=1 -o "$out/calculate_wasm.cjs"

native=$("$out/calculate_native_soft")
wasm=$(node "$out/calculate_wasm.cjs")
/usr/bin/python3 bench/web/page_bench.py build/web
awk -v n="$native" -v w="$wasm" 'BEGIN {
  printf "Calculate per call: native soft Extended %8.1f ns   WebAssembly (node) %8.1f ns   ratio %5.2f (goal 5)\n", n, w, w / n }'
