#!/usr/bin/env bash
# The installed AppStream metainfo passes appstreamcli's validation, on its own
# and together with the rest of the installed tree (desktop entry, icons).
#
#   metainfo.sh STAGE_DIR
set -euo pipefail
usr=$1/usr
metainfo=$usr/share/metainfo/org.quembrel.Quembrel.metainfo.xml
command -v appstreamcli >/dev/null ||
  { echo "appstreamcli is missing; scripts/setup-debian.sh installs it" >&2; exit 1; }

appstreamcli validate --no-net "$metainfo"
appstreamcli validate-tree --no-net "$usr"

# The launchable names the installed desktop entry.
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ -n $launchable && -f $usr/share/applications/$launchable ]] ||
  { echo "the launchable \"$launchable\" is not an installed desktop entry" >&2; exit 1; }
