#!/usr/bin/env bash
# Runs a command as a client of a private X server (Xvfb, no window
# manager): started here on a display it picks itself, ended by its process
# id. The command's status is the script's. On X11, Qt follows the X11
# key bindings (Ctrl+E is a field's end of line), which the offscreen
# platform does not.
#   with_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
runtime=$(mktemp -d /tmp/quembrel-xvfb.XXXXXX)
exec {display_fd}>"$runtime/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [[ -s $runtime/display ]] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$runtime/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display=$(head -n1 "$runtime/display")
[[ -n $display ]] || { echo "Xvfb gave no display" >&2; exit 1; }
env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
