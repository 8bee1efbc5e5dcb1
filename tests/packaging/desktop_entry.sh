#!/usr/bin/env bash
# The installed desktop entries (the window's and the designer's) pass
# desktop-file-validate without a warning, and what each names exists in the
# installed tree: the program and its icon.
#
#   desktop_entry.sh STAGE_DIR
set -euo pipefail
usr=$1/usr
command -v desktop-file-validate >/dev/null ||
  { echo "desktop-file-validate is missing; scripts/setup-debian.sh installs it" >&2; exit 1; }

for id in org.quembrel.Quembrel org.quembrel.Designer; do
  entry=$usr/share/applications/$id.desktop
  report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report" >&2; exit 1; }
  if grep -E 'error|warning' <<<"$report" >&2; then exit 1; fi
  [[ -z $report ]] || echo "$report"

  value() { sed -n "s/^$1=//p" "$entry"; }
  exec_line=$(value Exec)
  [[ -x $usr/bin/${exec_line%% *} ]] || { echo "Exec=$exec_line names no installed program" >&2; exit 1; }
  icon=$(value Icon)
  [[ -f $usr/share/icons/hicolor/32x32/apps/$icon.png ]] ||
    { echo "Icon=$icon has no installed 32x32 hicolor icon" >&2; exit 1; }
  grep -qx 'Categories=Science;Electronics;' "$entry" || { echo "unexpected Categories" >&2; exit 1; }
  echo "desktop entry valid: Exec=$exec_line Icon=$icon"
done
