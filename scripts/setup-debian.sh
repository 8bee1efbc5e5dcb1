#!/usr/bin/env bash
# Installs what Quembrel needs on Debian 12, and only what is missing. Safe to
# run again. Needs root or sudo when something is missing.
#
#   setup-debian.sh [program] [tests]
#
#   program  building, running and packaging the window and quembrel-calc
#   tests    the test suite besides: the sanitizer and fuzzing build, GoogleTest,
#            MPFR, Google Benchmark, the X server and desktop tools the tests
#            drive, lintian, and the locales the conversion tests read
# Without an argument it installs both groups.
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
  # the sanitizer and fuzzing build
  clang libclang-rt-14-dev
  # test and benchmark libraries
  libgtest-dev libgmock-dev libmpfr-dev libgmp-dev libbenchmark-dev
  xvfb xauth locales libxcb1-dev
  # quembrel-calc's formats and chart, and the designer's CSV export, read back
  # by real parsers and a renderer
  python3 librsvg2-bin
  # the window under a real Wayland compositor and on the accessibility bus
  weston dbus dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi
  # the installed files and the Debian package checked, and the program
  # driven on a real X server under a small window manager
  gzip desktop-file-utils appstream lintian
  openbox xdotool wmctrl x11-utils imagemagick
)

groups=("$@")
((${#groups[@]})) || groups=(program tests)
packages=()
tests=0
for group in "${groups[@]}"; do
  case $group in
    program) packages+=("${program_packages[@]}") ;;
    tests) packages+=("${test_packages[@]}"); tests=1 ;;
    *) echo "usage: $0 [program] [tests]" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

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
