#!/usr/bin/env bash
# Builds the Debian packages with CPack from the build folder into OUT_DIR
# and checks what they hold: quembrel has the window and its desktop files,
# quembrel-calc the tool alone and no Qt dependency, each its own manual page
# and copyright; dependencies are what dpkg-shlibdeps found in the programs;
# and no placeholder address is in a package field or an installed file.
#
#   deb_package.sh BUILD_DIR OUT_DIR SOURCE_DATE_EPOCH
set -euo pipefail
build=$1
out=$2
export SOURCE_DATE_EPOCH=$3

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) ||
  { cat "$out/cpack.log" >&2; exit 1; }

status=0
fail() {
  echo "$*" >&2
  status=1
}

declare -A deb
for package in quembrel quembrel-calc; do
  debs=("$out/${package}_"*.deb)
  if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    echo "cpack made no single ${package}_*.deb" >&2
    ls "$out" >&2
    exit 1
  fi
  deb[$package]=${debs[0]}
  echo "built ${debs[0]}"
done
extra=$(find "$out" -maxdepth 1 -name '*.deb' ! -name 'quembrel_*' ! -name 'quembrel-calc_*')
[[ -z $extra ]] || fail "unexpected packages: $extra"

# The package names of a relation field, one a line.
names() { dpkg-deb -f "$1" "$2" | tr ',|' '\n\n' | awk 'NF {print $1}'; }
contents() { dpkg-deb -c "$1" | awk '{print $6}'; }

window_depends=$(names "${deb[quembrel]}" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation; do
  grep -qxF -- "$library" <<<"$window_depends" || fail "quembrel does not depend on $library"
done
window_recommends=$(names "${deb[quembrel]}" Recommends)
grep -qx quembrel-calc <<<"$window_recommends" || fail "quembrel does not recommend quembrel-calc"
# Qt's Wayland plugin, so that the windows run natively on a Wayland desktop.
grep -qx qt6-wayland <<<"$window_recommends" || fail "quembrel does not recommend qt6-wayland"
grep -qx ngspice <<<"$window_recommends" || fail "quembrel does not recommend ngspice"

tool_depends=$(names "${deb[quembrel-calc]}" Depends)
echo "quembrel-calc Depends: $(dpkg-deb -f "${deb[quembrel-calc]}" Depends)"
for library in libc6 libstdc++6; do
  grep -qxF -- "$library" <<<"$tool_depends" || fail "quembrel-calc does not depend on $library"
done
if grep -i 'qt\|font' <<<"$tool_depends" >&2; then fail "quembrel-calc depends on Qt or fonts"; fi
# The simulator behind --verify, and nothing else: the tool stays without Qt.
tool_recommends=$(dpkg-deb -f "${deb[quembrel-calc]}" Recommends)
[[ $tool_recommends == ngspice ]] || fail "quembrel-calc recommends '$tool_recommends', not ngspice"

window_files=$(contents "${deb[quembrel]}")
tool_files=$(contents "${deb[quembrel-calc]}")
expect_in() {
  local package=$1 list=$2
  shift 2
  for path in "$@"; do
    grep -qxF -- "$path" <<<"$list" || fail "$package lacks $path"
  done
}
expect_in quembrel "$window_files" ./usr/bin/quembrel ./usr/bin/quembrel-design \
  ./usr/share/applications/org.quembrel.Designer.desktop ./usr/share/man/man1/quembrel-design.1.gz \
  ./usr/share/applications/org.quembrel.Quembrel.desktop \
  ./usr/share/metainfo/org.quembrel.Quembrel.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/org.quembrel.Quembrel.png \
  ./usr/share/man/man1/quembrel.1.gz ./usr/share/doc/quembrel/copyright \
  ./usr/share/doc/quembrel/changelog.gz
expect_in quembrel-calc "$tool_files" ./usr/bin/quembrel-calc ./usr/share/man/man1/quembrel-calc.1.gz \
  ./usr/share/doc/quembrel-calc/copyright ./usr/share/doc/quembrel-calc/changelog.gz
# Files (not directories) that both packages hold would make them conflict.
shared=$(comm -12 <(grep -v '/$' <<<"$window_files" | sort) <(grep -v '/$' <<<"$tool_files" | sort))
[[ -z $shared ]] || fail "both packages hold: $shared"
grep -q 'quembrel-calc' <<<"$(grep -v '/$' <<<"$window_files")" && fail "quembrel holds the tool's files"

# No placeholder address anywhere: the control fields and every installed
# file, compressed ones unpacked.
placeholder='example\.(org|com|net)|@example|\.invalid\b|noreply'
for package in quembrel quembrel-calc; do
  tree=$out/tree-$package
  dpkg-deb -R "${deb[$package]}" "$tree"
  if grep -rlEi "$placeholder" "$tree" >&2; then fail "$package holds a placeholder address"; fi
  while IFS= read -r -d '' compressed; do
    if gzip -dc "$compressed" | grep -qEi "$placeholder"; then fail "placeholder address in $compressed"; fi
  done < <(find "$tree" -name '*.gz' -print0)
done
exit $status
