#!/usr/bin/env bash
# The installer under wine, silently, in a prefix of this test's own that
# each run makes afresh: it installs the zip's programs into Program Files
# (the 64-bit one), registers an uninstaller in Add/Remove Programs and a
# Start-menu folder whose command prompt finds quembrel-calc; the installed
# quembrel-calc writes what the one just built writes, byte for byte; the
# silent uninstaller removes the folder, the Start-menu folder and the key;
# a folder chosen with /D is kept by the next installation.
#
#   installer.sh DIST_DIR BUILT_CALC_EXE VERSION WITH_WINDOW(0|1) WORK_DIR WINE_RUN
set -euo pipefail
dist=$1
built_calc=$2
version=$3
with_window=$4
work=$5
wine_run=$6
name=quembrel-$version-windows-x64
python=${QUEMBREL_HOST_PYTHON3:-python3}
here=$(dirname "$0")

prefix=$work/wine-prefix
export WINEPREFIX=$prefix WINEDEBUG=-all
# Whatever this run started in the prefix ends with it, a failure included.
trap 'wineserver -k 2>/dev/null || true' EXIT
if [[ -d $prefix ]]; then
  wineserver -k 2>/dev/null || true
fi
rm -rf "$work"
mkdir -p "$work"
sh "$wine_run" "$prefix" cmd /c exit 0

status=0
fail() {
  echo "$*" >&2
  status=1
}
# The prefix's own files, and wine's reg against its registry.
drive_c=$prefix/drive_c
folder=$drive_c/Program\ Files/Quembrel
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Quembrel
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quembrel'
wow_key='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Quembrel'
wine_() { sh "$wine_run" "$prefix" "$@"; }
value() { wine_ reg query "$key" /v "$1" | tr -d '\r' | awk -v v="$1" '$1 == v {sub(/^ *[^ ]+ +[^ ]+ +/, ""); print}'; }

programs=(quembrel-calc.exe)
((with_window)) && programs=(quembrel.exe "${programs[@]}")

wine_ "Z:$dist/$name-setup.exe" /S || fail "the silent install exited with $?"

# The files, each the one the zip holds.
expected=$(printf '%s\n' "${programs[@]}" README.txt LICENCE.txt uninstall.exe | sort)
actual=$(cd "$folder" 2>/dev/null && find . -mindepth 1 -printf '%P\n' | sort) || true
[[ $actual == "$expected" ]] ||
  fail "Program Files\\Quembrel holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$dist/$name.zip")
for file in "${programs[@]}" README.txt LICENCE.txt; do
  cmp "$folder/$file" "$work/zip/$file" || fail "the installed $file is not the zip's"
done
[[ ! -e $drive_c/Program\ Files\ \(x86\)/Quembrel ]] || fail "installed into the 32-bit Program Files"

# The installed quembrel-calc against the one just built: the window's
# numbers, a design, and a sweep of designs in JSON with its chart.
installed_calc='C:\Program Files\Quembrel\quembrel-calc.exe'
runs=(
  "2 100 8 12 20 2"
  "--si 3 150 10 24 15 1.5"
  "--si --sweep q=2:100:7:log --format json 2 100 8 12 20 2"
  "--si 2 100 8 12 20 0"
)
for run in "${runs[@]}"; do
  read -ra arguments <<<"$run"
  built_status=0
  installed_status=0
  wine_ "Z:$built_calc" "${arguments[@]}" >"$work/built.out" 2>"$work/built.err" || built_status=$?
  wine_ "$installed_calc" "${arguments[@]}" >"$work/installed.out" 2>"$work/installed.err" ||
    installed_status=$?
  [[ -s $work/built.out || -s $work/built.err ]] || fail "quembrel-calc $run wrote nothing"
  cmp "$work/built.out" "$work/installed.out" || fail "quembrel-calc $run: output differs"
  cmp "$work/built.err" "$work/installed.err" || fail "quembrel-calc $run: errors differ"
  ((built_status == installed_status)) ||
    fail "quembrel-calc $run: exit status $installed_status, built $built_status"
done

# Add/Remove Programs: the key in the registry's 64-bit view.
[[ $(value DisplayName) == Quembrel ]] || fail "DisplayName is '$(value DisplayName)'"
[[ $(value DisplayVersion) == "$version" ]] || fail "DisplayVersion is '$(value DisplayVersion)'"
[[ $(value InstallLocation) == 'C:\Program Files\Quembrel' ]] ||
  fail "InstallLocation is '$(value InstallLocation)'"
[[ $(value UninstallString) == '"C:\Program Files\Quembrel\uninstall.exe"' ]] ||
  fail "UninstallString is '$(value UninstallString)'"
[[ $(value QuietUninstallString) == '"C:\Program Files\Quembrel\uninstall.exe" /S' ]] ||
  fail "QuietUninstallString is '$(value QuietUninstallString)'"
if wine_ reg query "$wow_key" >/dev/null 2>&1; then
  fail "the key is in the registry's 32-bit view"
fi

# The Start-menu folder, every user's: the window where there is one, the
# command prompt and the README. The prompt's own command line must find the
# installed quembrel-calc.
expected=$( (((with_window)) && echo Quembrel.lnk; echo "Quembrel command prompt.lnk"
  echo "Quembrel README.lnk") | sort)
actual=$(cd "$menu" 2>/dev/null && find . -mindepth 1 -printf '%P\n' | sort) || true
[[ $actual == "$expected" ]] || fail "the Start-menu folder holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
# Sets target (lower-cased: Windows paths ignore case) and arguments from
# a shortcut in the folder.
link() {
  local lines
  mapfile -t lines < <("$python" "$here/shell_link.py" "$menu/$1")
  target=${lines[0],,} arguments=${lines[1]-}
}
if ((with_window)) && [[ -f $menu/Quembrel.lnk ]]; then
  link Quembrel.lnk
  [[ $target == 'c:\program files\quembrel\quembrel.exe' && -z $arguments ]] ||
    fail "Quembrel.lnk starts '$target' '$arguments'"
fi
if [[ -f $menu/Quembrel\ README.lnk ]]; then
  link "Quembrel README.lnk"
  [[ $target == 'c:\program files\quembrel\readme.txt' ]] || fail "the README's shortcut opens '$target'"
fi
if [[ -f $menu/Quembrel\ command\ prompt.lnk ]]; then
  link "Quembrel command prompt.lnk"
  [[ $target == 'c:\windows\system32\cmd.exe' ]] || fail "the prompt starts '$target'"
  [[ $arguments == /k\ * ]] || fail "the prompt's arguments are '$arguments'"
  # wine would quote the line's quotes as one argument; a batch file reads
  # it as cmd reads it from the shortcut (both variables are set).
  # The folder it leaves the prompt in comes last.
  printf '@%s & cd\r\n' "${arguments#/k }" >"$work/prompt.cmd"
  mapfile -t prompt < <(wine_ cmd /c "Z:$work/prompt.cmd" | tr -d '\r')
  home=$(wine_ cmd /c echo %USERPROFILE% | tr -d '\r')
  [[ ${prompt[*]} == "quembrel-calc $version $home" ]] ||
    fail "the prompt did not run the installed quembrel-calc in '$home': '${prompt[*]}'"
fi

wine_ 'C:\Program Files\Quembrel\uninstall.exe' /S || fail "the silent uninstall exited with $?"
# The uninstaller runs on from a copy of itself in the temporary folder:
# wait until every program in the prefix has ended.
wineserver -w
[[ ! -e $folder ]] || fail "Program Files\\Quembrel is still there: $(ls "$folder")"
[[ ! -e $menu ]] || fail "the Start-menu folder is still there: $(ls "$menu")"
if wine_ reg query "$key" >/dev/null 2>&1; then
  fail "the Uninstall key is still there"
fi

# A folder of the user's choice (/D), which installing again, as a newer
# version would, keeps; the uninstaller there removes it and its key.
wine_ "Z:$dist/$name-setup.exe" /S '/D=C:\Tools\Quembrel' && wine_ "Z:$dist/$name-setup.exe" /S ||
  fail "installing into C:\Tools\Quembrel, then again, failed"
chosen=$drive_c/Tools/Quembrel
[[ -f $chosen/quembrel-calc.exe && ! -e $folder ]] ||
  fail "installing again did not keep to C:\Tools\Quembrel"
[[ $(value InstallLocation) == 'C:\Tools\Quembrel' ]] || fail "InstallLocation is '$(value InstallLocation)'"
wine_ 'C:\Tools\Quembrel\uninstall.exe' /S || fail "the silent uninstall exited with $?"
wineserver -w
[[ ! -e $chosen ]] || fail "C:\Tools\Quembrel is still there: $(ls "$chosen")"
if wine_ reg query "$key" >/dev/null 2>&1; then
  fail "the Uninstall key is still there after uninstalling from C:\Tools\Quembrel"
fi

exit $status
