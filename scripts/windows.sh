#!/usr/bin/env bash
# What a Windows user downloads, cross-built with mingw-w64 into
# build/windows/dist: quembrel-calc.exe (and quembrel.exe when the build has
# the window), a zip of the programs with README.txt and LICENCE.txt, and an
# installer made with Debian's nsis (quembrel-<version>-windows-x64-setup.exe).
#
#   windows.sh          build them
#   windows.sh test     build them, then run the Windows tests under wine
# Installs what is missing first (needs root or sudo then).
set -euo pipefail
cd "$(dirname "$0")/.."

command=${1:-build}
case $command in
  build) bash scripts/setup-debian.sh windows ;;
  test) bash scripts/setup-debian.sh windows tests ;;
  *) echo "usage: $0 [test]" >&2; exit 2 ;;
esac

cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target quembrel_windows_dist
ls -l build/windows/dist

if [[ $command == test ]]; then
  cmake --build --preset windows -j2 --target quembrel-calc calc_tests tools_tests design_windows_tests
  ctest --preset windows --parallel 2
fi
