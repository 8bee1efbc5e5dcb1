#!/usr/bin/env bash
# lintian finds no error in the Debian package that deb_package.sh built.
# Warnings and notes are shown but do not fail.
#
#   lintian.sh OUT_DIR
set -euo pipefail
command -v lintian >/dev/null || { echo "lintian is missing; scripts/setup-debian.sh installs it" >&2; exit 1; }
debs=("$1"/quembrel_*.deb)
[[ -f ${debs[0]} ]] || { echo "no package in $1" >&2; exit 1; }
status=0
report=$(lintian --fail-on error --display-info "${debs[0]}" 2>&1) || status=$?
echo "$report"
if ((status != 0)) || grep -q '^E: ' <<<"$report"; then
  echo "lintian reports errors (exit status $status)" >&2
  exit 1
fi
echo "no lintian errors in ${debs[0]##*/}"
