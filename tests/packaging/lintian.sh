#!/usr/bin/env bash
# lintian finds no error in the Debian packages that deb_package.sh built,
# and no hardening tag at any level: the programs are built with Debian's
# hardening flags. Other warnings and notes are shown but do not fail.
#
#   lintian.sh OUT_DIR
set -euo pipefail
command -v lintian >/dev/null || { echo "lintian is missing; scripts/setup-debian.sh installs it" >&2; exit 1; }
debs=("$1"/*.deb)
[[ -f ${debs[0]} ]] || { echo "no package in $1" >&2; exit 1; }
status=0
for deb in "${debs[@]}"; do
  suppress=()
  # The project has no public address yet, and a maintainer address is not
  # made up for it: without DEBEMAIL at configure time the Maintainer field
  # holds a name alone, which lintian reports. Only then is that tag let go.
  if ! dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>'; then
    suppress=(--suppress-tags malformed-contact)
    echo "${deb##*/}: the Maintainer field has no address (set DEBEMAIL to give one)"
  fi
  lintian_status=0
  report=$(lintian --fail-on error --display-info "${suppress[@]}" "$deb" 2>&1) || lintian_status=$?
  echo "$report"
  if ((lintian_status != 0)) || grep -q '^E: ' <<<"$report"; then
    echo "lintian reports errors in ${deb##*/} (exit status $lintian_status)" >&2
    status=1
  fi
  if grep -E '^[EWIPX]: .*hardening-' <<<"$report" >&2; then
    echo "${deb##*/} lacks hardening" >&2
    status=1
  fi
  ((status != 0)) || echo "no lintian errors and no hardening tags in ${deb##*/}"
done
exit $status
