#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: once in the
# release build (gcc), once in the sanitizer build (clang with AddressSanitizer
# and UndefinedBehaviorSanitizer), followed by a bounded run of each fuzzer.
#   QUEMBREL_DIFFERENTIAL_CASES=N   cases for the MPFR differential test (default 100000)
#   QUEMBREL_FUZZ_SECONDS=N         seconds per fuzzer (default 60; 0 skips fuzzing)
#   QUEMBREL_ARM64=0                skips the arm64 cross build and its run under qemu
#   QUEMBREL_WINDOWS=0              skips the Windows cross build and its run under wine
#   QUEMBREL_WEB=0                  skips the web build and the page's tests
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh program tests

echo "== formatting"
bash scripts/check-format.sh

echo "== release build and tests"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default --parallel 2

if [[ ${QUEMBREL_WEB:-1} != 0 ]]; then
  # The page: calc/ and design/ in WebAssembly, its node entry against the
  # native quembrel-calc just built, and the page in headless chromium.
  echo "== web build and tests"
  bash scripts/web.sh test
fi

echo "== sanitizer build and tests"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize --parallel 2

if [[ ${QUEMBREL_ARM64:-1} != 0 ]]; then
  # The software Extended where it is needed: calc, quembrel-calc and their
  # tests cross-built for arm64 and run under qemu-aarch64.
  echo "== arm64 cross build, tests under qemu"
  cmake --preset arm64 >/dev/null
  cmake --build --preset arm64 --target quembrel-calc calc_tests calc_differential_tests
  ctest --preset arm64 --parallel 2 -L arm64
fi

if [[ ${QUEMBREL_WINDOWS:-1} != 0 ]]; then
  # quembrel-calc.exe and the calc, design and tools tests that run on
  # Windows, cross-built with mingw-w64 and run under wine (in a prefix of
  # the build's own, made once), and held to the Linux build just made; the
  # zip and the installer, installed and removed again under wine.
  echo "== windows cross build, tests under wine"
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target quembrel-calc quembrel window_reader calc_tests tools_tests \
    design_windows_tests
  ctest --preset windows --parallel 2
fi

seconds=${QUEMBREL_FUZZ_SECONDS:-60}
if ((seconds > 0)); then
  echo "== fuzzing, $seconds s each"
  bash fuzz/run.sh "$seconds"
fi
