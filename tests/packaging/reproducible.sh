#!/usr/bin/env bash
# The packages are reproducible: a second build of the same sources in
# another folder, packaged with the same SOURCE_DATE_EPOCH, gives Debian
# packages byte for byte the same as those in DEB_DIR. The second build
# makes only what the packages hold, with the first build's settings.
#
#   reproducible.sh BUILD_DIR DEB_DIR WORK_DIR SOURCE_DATE_EPOCH
set -euo pipefail
first=$1
debs=$2
work=$3
export SOURCE_DATE_EPOCH=$4

cache() { sed -n "s/^$1:[A-Z]*=//p" "$first/CMakeCache.txt"; }
source_dir=$(cache CMAKE_HOME_DIRECTORY)
second=$work/another-build-folder
rm -rf "$work"
mkdir -p "$work"

cmake -S "$source_dir" -B "$second" -G "$(cache CMAKE_GENERATOR)" \
  -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" \
  -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
  -DCMAKE_CXX_FLAGS="$(cache CMAKE_CXX_FLAGS)" \
  -DQUEMBREL_DEBIAN_BUILD_FLAGS="$(cache QUEMBREL_DEBIAN_BUILD_FLAGS)" \
  -DQUEMBREL_PACKAGE_MAINTAINER="$(cache QUEMBREL_PACKAGE_MAINTAINER)" \
  -DQUEMBREL_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$second" --target quembrel quembrel-design quembrel-calc quembrel_packaging_files -j2 \
  >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
(cd "$second" && cpack -G DEB -B "$work/debs" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }

status=0
count=0
for deb in "$debs"/*.deb; do
  again=$work/debs/${deb##*/}
  count=$((count + 1))
  if [[ ! -f $again ]]; then
    echo "the second build made no ${deb##*/}" >&2
    status=1
  elif cmp -s "$deb" "$again"; then
    echo "identical: ${deb##*/} ($(stat -c %s "$deb") bytes)"
  else
    echo "differs: ${deb##*/}" >&2
    # Show what differs, to find what leaked in.
    for side in first second; do
      part=$deb
      [[ $side == second ]] && part=$again
      mkdir -p "$work/$side"
      dpkg-deb -R "$part" "$work/$side/${deb##*/}"
      dpkg-deb -c "$part" >"$work/$side/${deb##*/}.list"
    done
    diff -r "$work/first" "$work/second" >&2 || true
    status=1
  fi
done
((count > 0)) || { echo "no packages in $debs" >&2; exit 1; }
exit $status
