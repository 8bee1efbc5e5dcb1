#!/usr/bin/env bash
# Builds the Debian package with CPack from the build folder into OUT_DIR and
# checks what it holds: the programs and their desktop files, and dependencies
# that dpkg-shlibdeps found in the programs themselves.
#
#   deb_package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) ||
  { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/quembrel_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || { echo "cpack made no single quembrel_*.deb" >&2; exit 1; }
deb=${debs[0]}
echo "built $deb"

status=0
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended_on=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  if ! grep -qxF -- "$library" <<<"$depended_on"; then
    echo "Depends lacks $library" >&2
    status=1
  fi
done

# Qt's Wayland plugin, so that the window runs natively on a Wayland desktop.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
if ! tr ',|' '\n\n' <<<"$recommends" | awk '{print $1}' | grep -qxF qt6-wayland; then
  echo "Recommends lacks qt6-wayland" >&2
  status=1
fi

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/quembrel ./usr/bin/quembrel-calc \
  ./usr/share/applications/org.quembrel.Quembrel.desktop \
  ./usr/share/metainfo/org.quembrel.Quembrel.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/org.quembrel.Quembrel.png \
  ./usr/share/man/man1/quembrel-calc.1.gz ./usr/share/doc/quembrel/copyright; do
  if ! grep -qxF -- "$path" <<<"$contents"; then
    echo "the package lacks $path" >&2
    status=1
  fi
done
exit $status
