#!/usr/bin/env bash
# Installs what Quembrel needs on Debian 12, and only what is missing. Safe to
# run again. Needs root or sudo when something is missing.
#
#   setup-debian.sh [program] [tests] [windows] [web] [webtests]
#
#   program  building, running and packaging the window and quembrel-calc
#   tests    the test suite besides: the sanitizer and fuzzing build, GoogleTest,
#            MPFR, Google Benchmark, the X server and desktop tools the tests
#            drive, lintian, the locales the conversion tests read, and the
#            arm64 cross toolchain, qemu-user and arm64 test libraries
#            (multiarch) for the cross build of the calculation, and
#            mingw-w64 (posix threads) and wine for the Windows build of
#            quembrel-calc and its tests, with nsis for the installer those
#            tests build and install
#   windows  the Windows programs, their zip and installer: mingw-w64 (posix
#            threads) and nsis
#   web      the page: Debian's emscripten (its optimizer needs node-acorn) and
#            python3 to serve it
#   webtests the page's tests: chromium, driven headless over its DevTools
#            protocol from python3 (python3-websocket)
# Without an argument it installs program and tests.
set -euo pipefail

program_packages=(
  # build (build-essential brings dpkg-dev, whose dpkg-buildflags the build reads)
  build-essential cmake ninja-build pkg-config
  # the window; Qt's Wayland plugin for the desktops that run Wayland
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-wayland
  # fonts standing in for the layout's Windows faces
  fonts-liberation fonts-dejavu-core fontconfig fonts-wine
  # cpack -G DEB: dpkg-shlibdeps finds the programs' dependencies with file's help
  dpkg-dev file
)

test_packages=(
  # the sanitizer and fuzzing build, and the formatting check
  clang libclang-rt-14-dev clang-format
  # test and benchmark libraries
  libgtest-dev libgmock-dev libmpfr-dev libgmp-dev libbenchmark-dev
  xvfb xauth locales libxcb1-dev
  # the real circuit simulator that checks the engineer's design
  ngspice
  # quembrel-calc's formats and chart, and the designer's CSV export, read back
  # by real parsers and a renderer
  python3 librsvg2-bin
  # the window under a real Wayland compositor and on the accessibility bus
  weston dbus dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi
  # the installed files and the Debian package checked, and the program
  # driven on a real X server under a small window manager
  gzip desktop-file-utils appstream lintian
  openbox xdotool wmctrl x11-utils imagemagick
  # the calculation cross-built for arm64 (software Extended) and run under
  # qemu-user; its test libraries come from Debian's arm64 archive (multiarch)
  g++-aarch64-linux-gnu qemu-user
  libgtest-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64
  # quembrel-calc cross-built for 64-bit Windows (GoogleTest from
  # libgtest-dev's sources) and its tests run under wine
  g++-mingw-w64-x86-64-posix wine wine64 nsis
)

windows_packages=(
  cmake ninja-build g++-mingw-w64-x86-64-posix nsis file
)

web_packages=(
  cmake ninja-build emscripten node-acorn python3
)

web_test_packages=(
  chromium python3-websocket
)

groups=("$@")
((${#groups[@]})) || groups=(program tests)
packages=()
tests=0
for group in "${groups[@]}"; do
  case $group in
    program) packages+=("${program_packages[@]}") ;;
    tests) packages+=("${test_packages[@]}"); tests=1 ;;
    windows) packages+=("${windows_packages[@]}") ;;
    web) packages+=("${web_packages[@]}") ;;
    webtests) packages+=("${web_test_packages[@]}") ;;
    *) echo "usage: $0 [program] [tests] [windows] [web] [webtests]" >&2; exit 2 ;;
  esac
done

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# The arm64 packages above need the architecture known to dpkg; adding it
# twice is harmless, but only a new one needs the package lists fetched.
if ((tests)) && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  as_root dpkg --add-architecture arm64
fi

missing=()
for package in "${packages[@]}"; do
  # One line per installed architecture once arm64 is added (libgtest-dev and libgtest-dev:arm64).
  status=$(dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null || true)
  grep -qx "install ok installed" <<<"$status" || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

((tests)) || exit 0

# Locales the number-conversion tests read their decimal separator from:
# German (",") and Pashto (a two-byte separator, which falls back to ".").
wanted_locales=("de_DE.UTF-8 UTF-8" "ps_AF UTF-8")
regenerate=0
for entry in "${wanted_locales[@]}"; do
  name=${entry%% *}
  short=$(echo "${name%%.*}" | tr -d '\n')
  if ! locale -a 2>/dev/null | grep -qi "^${short}\.utf-\?8$"; then
    if ! grep -qx "$entry" /etc/locale.gen 2>/dev/null; then
      echo "$entry" | as_root tee -a /etc/locale.gen >/dev/null
    fi
    regenerate=1
  fi
done
if ((regenerate)); then as_root locale-gen >/dev/null; fi
