#!/bin/sh
# wine-run.sh PREFIX PROGRAM.exe [ARGUMENT...]: runs a Windows program under
# wine in the wine prefix PREFIX, which it makes on first use (wineboot, about
# 17 s the first time), once however many tests start together.
set -eu
prefix=$1
shift
# Without wine's Mono and Gecko, which the tests do not need and whose
# installer would otherwise offer itself when the prefix is made.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      # The registry reaches the prefix when the server ends.
      wineserver -w
    fi
  ) 9>"$prefix.lock"
fi
# Now and then wine's own loader trips over glibc's check at exit ("Inconsistency
# detected by ld.so: dl-fini.c") after the program has ended, and the run fails
# with nothing wrong in the program: only then is it run again, at most twice.
# Standard error is held until the run is known good, so that it appears once.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
attempt=1
while :; do
  status=0
  wine "$@" 2>"$errors" || status=$?
  if [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] &&
    grep -q "Inconsistency detected by ld.so" "$errors"; then
    attempt=$((attempt + 1))
    continue
  fi
  cat "$errors" >&2
  exit "$status"
done
