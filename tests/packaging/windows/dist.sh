#!/usr/bin/env bash
# Builds what a Windows user downloads (the target quembrel_windows_dist) and
# checks it: the programs, the zip and the installer in dist and nothing
# else; the zip's members by name and by content; the programs shipped
# without their debug information; the texts in Windows' line ends with the
# version in them; the installer a 64-bit program, since a 32-bit NSIS stub
# cannot run under wine64.
#
#   dist.sh BUILD_DIR VERSION WITH_WINDOW(0|1) WORK_DIR
set -euo pipefail
build=$1
version=$2
with_window=$3
work=$4
dist=$build/dist
name=quembrel-$version-windows-x64

cmake --build "$build" --target quembrel_windows_dist >"$build/dist.log" 2>&1 ||
  { cat "$build/dist.log" >&2; exit 1; }

status=0
fail() {
  echo "$*" >&2
  status=1
}

programs=(quembrel-calc.exe)
((with_window)) && programs=(quembrel.exe "${programs[@]}")

# dist: the programs, the zip and the installer.
expected=$(printf '%s\n' "${programs[@]}" "$name.zip" "$name-setup.exe" | sort)
actual=$(cd "$dist" && find . -mindepth 1 -printf '%P\n' | sort)
[[ $actual == "$expected" ]] || fail "dist holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"

# The zip: exactly these members, flat, each the file beside it in dist.
expected=$(printf '%s\n' "${programs[@]}" README.txt LICENCE.txt | sort)
actual=$(cmake -E tar tf "$dist/$name.zip" | sort)
[[ $actual == "$expected" ]] || fail "the zip holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$dist/$name.zip")
for program in "${programs[@]}"; do
  cmp "$work/$program" "$dist/$program" || fail "the zip's $program is not dist's"
  info=$(file -b "$work/$program")
  [[ $info == "PE32+ executable"*x86-64* ]] || fail "$program is not a 64-bit program: $info"
  if x86_64-w64-mingw32-objdump -h "$work/$program" | grep -q '\.debug_'; then
    fail "$program is shipped with its debug information"
  fi
done

# The texts: CRLF line ends only, the version in their first line.
for text in README.txt LICENCE.txt; do
  file=$work/$text
  [[ -s $file ]] || { fail "$text is empty"; continue; }
  if tr -d '\r' <"$file" | cmp -s - "$file" || grep -q $'[^\r]$' "$file" || grep -q $'^$' "$file"; then
    fail "$text has a line that does not end in CRLF"
  fi
  head -n 1 "$file" | grep -qF "Quembrel $version" || fail "$text does not start with Quembrel $version"
done
grep -qF "All rights reserved." "$work/LICENCE.txt" || fail "LICENCE.txt lacks the licence's terms"
for program in "${programs[@]}"; do
  grep -qF "  $program " "$work/README.txt" || fail "README.txt does not list $program"
done
if ! ((with_window)) && grep -qF "quembrel.exe" "$work/README.txt"; then
  fail "README.txt lists quembrel.exe, which this build does not ship"
fi

info=$(file -b "$dist/$name-setup.exe")
[[ $info == "PE32+ executable (GUI) x86-64"* ]] || fail "the installer is not a 64-bit program: $info"

exit $status
