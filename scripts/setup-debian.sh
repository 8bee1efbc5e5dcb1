#!/usr/bin/env bash
# Installs what Quembrel needs to build, run and test on Debian 12, and only
# what is missing. Safe to run again. Needs root or sudo when something is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # the sanitizer and fuzzing build
  clang libclang-rt-14-dev
  # the window; Qt's Wayland plugin for the desktops that run Wayland
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-wayland
  # fonts standing in for the layout's Windows faces
  fonts-liberation fonts-dejavu-core fontconfig fonts-wine
  # tests
  libgtest-dev libgmock-dev libmpfr-dev libgmp-dev libbenchmark-dev
  xvfb xauth locales libxcb1-dev
  # the window under a real Wayland compositor and on the accessibility bus
  weston dbus dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi
  # installing and packaging: the Debian package, its checks, and the program
  # driven on a real X server under a small window manager
  dpkg-dev file gzip desktop-file-utils appstream lintian
  openbox xdotool wmctrl x11-utils imagemagick
)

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
