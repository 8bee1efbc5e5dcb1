#!/usr/bin/env bash
# Every installed AppStream metainfo (the window's and the designer's) passes
# appstreamcli's validation, on its own and together with the rest of the
# installed tree (desktop entries, icons), and launches an installed desktop
# entry.
#
#   metainfo.sh STAGE_DIR
set -euo pipefail
usr=$1/usr
command -v appstreamcli >/dev/null ||
  { echo "appstreamcli is missing; scripts/setup-debian.sh installs it" >&2; exit 1; }

expected=(org.quembrel.Quembrel org.quembrel.Designer)
for id in "${expected[@]}"; do
  metainfo=$usr/share/metainfo/$id.metainfo.xml
  [[ -f $metainfo ]] || { echo "$metainfo is not installed" >&2; exit 1; }
  appstreamcli validate --no-net "$metainfo"
  # The launchable names the installed desktop entry.
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [[ $launchable == "$id.desktop" && -f $usr/share/applications/$launchable ]] ||
    { echo "$id: the launchable \"$launchable\" is not its installed desktop entry" >&2; exit 1; }
done
appstreamcli validate-tree --no-net "$usr"
