#!/usr/bin/env bash
# Installs the build into a staging folder, as a package build would
# (DESTDIR under the prefix /usr), and checks that everything a desktop
# program needs has arrived.
#
#   install_stage.sh BUILD_DIR STAGE_DIR
set -euo pipefail
build=$1
stage=$2

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

usr=$stage/usr
missing=0
expect() {
  local test=$1 path=$2
  if ! test "$test" "$usr/$path"; then
    echo "not installed as expected: /usr/$path" >&2
    missing=1
  fi
}
expect -x bin/quembrel
expect -x bin/quembrel-calc
expect -x bin/quembrel-design
expect -f share/applications/org.quembrel.Quembrel.desktop
expect -f share/applications/org.quembrel.Designer.desktop
expect -f share/metainfo/org.quembrel.Quembrel.metainfo.xml
for size in 16 24 32 48 64 128 256; do
  expect -f "share/icons/hicolor/${size}x${size}/apps/org.quembrel.Quembrel.png"
done
expect -f share/man/man1/quembrel.1.gz
expect -f share/man/man1/quembrel-design.1.gz
expect -f share/man/man1/quembrel-calc.1.gz
for package in quembrel quembrel-calc; do
  expect -f "share/doc/$package/copyright"
  expect -f "share/doc/$package/changelog.gz"
done
((missing == 0)) || exit 1

# The installed programs run from where they were installed.
"$usr/bin/quembrel-calc" 2 100 8 12 20 2 >"$stage.calc.txt"
grep -qx 'Ff = 43.64 kHz' "$stage.calc.txt" || {
  echo "the installed quembrel-calc printed:" >&2
  cat "$stage.calc.txt" >&2
  exit 1
}
echo "installed into $stage"
