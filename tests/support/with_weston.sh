#!/usr/bin/env bash
# Runs a command as a client of a private weston (headless backend, no
# display needed): started here, ended by its process id, its runtime
# folder removed. The command's status is the script's.
#   with_weston.sh [--scale=N] COMMAND [ARGS...]
# --scale gives the output a scale factor, as a high-resolution screen has.
set -uo pipefail
weston_args=()
if [[ ${1:-} == --scale=* ]]; then
  weston_args+=("$1")
  shift
fi
runtime=$(mktemp -d /tmp/quembrel-weston.XXXXXX)
chmod 700 "$runtime"
socket=quembrel-test-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
  --idle-time=0 "${weston_args[@]}" >"$runtime/weston.log" 2>&1 &
weston_pid=$!
cleanup() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [[ -S $runtime/$socket ]] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
  fi
  sleep 0.05
done
[[ -S $runtime/$socket ]] || { echo "weston did not open its socket" >&2; exit 1; }
# Mesa's EGL, which Qt's Wayland client initialises, allocates inside a DRI
# driver that is unloaded before the leak report; the fast unwinder stops at
# that driver, so only the full stack reaches the suppressed library.
if [[ -n ${LSAN_OPTIONS:-} ]]; then export LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0"; fi
# The headless backend has no seat, and Qt 6.4's Wayland input-method
# context reaches for the seat on every focus change: no input method here.
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  QT_IM_MODULE=none "$@"
