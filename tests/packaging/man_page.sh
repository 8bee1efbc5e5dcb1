#!/usr/bin/env bash
# The installed manual page of quembrel-calc documents every option that
# "quembrel-calc --help" lists, so the two cannot drift apart unnoticed.
#
#   man_page.sh STAGE_DIR
set -euo pipefail
usr=$1/usr
page=$(gzip -dc "$usr/share/man/man1/quembrel-calc.1.gz")
options=$("$usr/bin/quembrel-calc" --help | sed -n 's/^ *\(--[a-z-]*\).*/\1/p')
[[ -n $options ]] || { echo "quembrel-calc --help lists no options" >&2; exit 1; }
status=0
for option in $options; do
  # Manual pages write a hyphen as \-.
  escaped=${option//-/\\-}
  if ! grep -qF -- "$escaped" <<<"$page"; then
    echo "the manual page does not document $option" >&2
    status=1
  fi
done
((status == 0)) && echo "documented:" $options
exit $status
