#!/usr/bin/env bash
# The quembrel program used as a person would, on a real X server: Xvfb with
# the openbox window manager, both started here and stopped here by process id.
#
#   end_to_end.sh QUEMBREL WORK_DIR
#
# Checks that the window "Quembrel" comes up at 11, 107 with a 770 x 383
# client area, black, with the red banner and four empty yellow result blocks
# at x 352; that typing 2 100 8 12 20 2 and pressing
# Enter on Calculate widens the result blocks to their texts; and that the
# window manager's close request ends the process with exit code 0.
# Screenshots and logs stay in WORK_DIR.
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 QUEMBREL WORK_DIR" >&2
  exit 2
fi
program=$1
work=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Debian's ImageMagick 6 under its own names: a plain "convert" earlier on the
# PATH need not be ImageMagick.
convert=$(command -v convert-im6.q16 || command -v convert) || fail "ImageMagick is missing"
import=$(command -v import-im6.q16 || command -v import) || fail "ImageMagick is missing"
for tool in Xvfb openbox xdotool wmctrl xwininfo xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/setup-debian.sh installs it"
done
[[ -x $program ]] || fail "no program at $program"

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
here=$(cd "$(dirname "$0")" && pwd)

xvfb_pid=
wm_pid=
app_pid=

# Stops one process that this script started: politely, then for sure.
stop() {
  local pid=$1
  [[ -n $pid ]] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  stop "$app_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  if ((status != 0)); then
    for log in quembrel.log openbox.log xvfb.log; do
      [[ -s $work/$log ]] && { echo "--- $log"; tail -n 40 "$work/$log"; } >&2
    done
    echo "screenshots and logs: $work" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs "$@" until it succeeds or SECONDS seconds have passed.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# --- X server and window manager -------------------------------------------

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_ready() { [[ $(wc -l <"$work/display") -ge 1 ]]; }
wait_until 20 display_ready || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_RUNTIME_DIR=$work/runtime

openbox --sm-disable --config-file "$here/openbox-rc.xml" >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 20 wm_ready || fail "openbox did not take over the screen"

# --- the program -------------------------------------------------------------

# In a sanitizer build, leaks inside system libraries are not the program's.
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
  LSAN_OPTIONS="suppressions=$here/../lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  "$program" >"$work/quembrel.log" 2>&1 &
app_pid=$!

# The program's visible top-level windows titled "Quembrel" (the main window;
# a message box would carry the same title).
visible_windows() { xdotool search --all --onlyvisible --pid "$app_pid" --name '^Quembrel$' 2>/dev/null || true; }
window=
find_window() {
  kill -0 "$app_pid" 2>/dev/null || fail "quembrel ended before showing its window"
  window=$(visible_windows | head -n 1)
  [[ -n $window ]]
}
wait_until 30 find_window || fail "no visible window \"Quembrel\" of process $app_pid"

# Client area on the screen, and the frame's top-left from the extents that the
# window manager put around it.
client_x= client_y= client_w= client_h= frame_x= frame_y=
read_geometry() {
  local info extents left top
  info=$(xwininfo -id "$window") || return 1
  client_x=$(awk -F: '/Absolute upper-left X/ {print $2 + 0}' <<<"$info")
  client_y=$(awk -F: '/Absolute upper-left Y/ {print $2 + 0}' <<<"$info")
  client_w=$(awk -F: '/^ *Width/ {print $2 + 0}' <<<"$info")
  client_h=$(awk -F: '/^ *Height/ {print $2 + 0}' <<<"$info")
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')
  [[ -n $extents ]] || return 1
  IFS=', ' read -r left _ top _ <<<"$extents"
  frame_x=$((client_x - left))
  frame_y=$((client_y - top))
}
geometry_as_stored() {
  read_geometry && ((frame_x == 11 && frame_y == 107 && client_w == 770 && client_h == 383))
}
if ! wait_until 10 geometry_as_stored; then
  fail "window frame at $frame_x, $frame_y with a client area of $client_w x $client_h;" \
    "expected 11, 107 and 770 x 383"
fi
echo "window $window: frame at $frame_x, $frame_y, client area $client_w x $client_h"

# --- screenshots ------------------------------------------------------------

shot=
screenshot() {
  shot=$work/$1.png
  "$import" -window root "$work/screen-$1.png"
  "$convert" "$work/screen-$1.png" -crop "${client_w}x${client_h}+${client_x}+${client_y}" +repage "$shot"
}

# Prints "count black red yellow blue" for the client-area rectangle x y w h of
# the last screenshot.
colours() {
  "$convert" "$shot" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- | awk '
    NR > 1 {
      split($2, c, /[(),]/); r = c[2]; g = c[3]; b = c[4]
      n++
      if (r < 40 && g < 40 && b < 40) black++
      else if (r > 200 && g < 60 && b < 60) red++
      else if (r > 200 && g > 200 && b < 60) yellow++
      else if (r < 60 && g < 60 && b > 200) blue++
    }
    END { printf "%d %d %d %d %d\n", n, black, red, yellow, blue }'
}

# Every pixel of the rectangle is black.
expect_black() {
  local n black
  read -r n black _ <<<"$(colours "$@")"
  ((n == $3 * $4 && black == n)) || fail "$5: $((n - black)) of $n pixels are not black"
}

# The bounding box "x0 x1 y0 y1" of the yellow pixels in the rectangle x y w h.
yellow_box() {
  "$convert" "$shot" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- | awk -v ox="$1" -v oy="$2" '
    NR > 1 {
      split($1, p, /[,:]/); split($2, c, /[(),]/)
      if (c[2] > 200 && c[3] > 200 && c[4] < 60) {
        x = p[1] + ox; y = p[2] + oy
        if (!found || x < x0) x0 = x; if (!found || x > x1) x1 = x
        if (!found || y < y0) y0 = y; if (!found || y > y1) y1 = y
        found = 1
      }
    }
    END { if (found) printf "%d %d %d %d\n", x0, x1, y0, y1; else print "none" }'
}

# The result labels L, L2, L3 and L4, one line high from these rows at x 352.
result_rows=(248 272 296 320)
declare -A result_width
# Measures each result block, left of the circuit picture at x 480.
measure_results() {
  local top box x0 x1 y0 y1
  for top in "${result_rows[@]}"; do
    box=$(yellow_box 340 $((top - 4)) 140 23)
    [[ $box != none ]] || fail "no yellow result block at x 352, row $top"
    read -r x0 x1 y0 y1 <<<"$box"
    ((x0 == 352 && y0 == top && y1 == top + 14)) ||
      fail "result block at row $top spans x $x0-$x1, rows $y0-$y1;" \
        "expected it to start at x 352 and span rows $top-$((top + 14))"
    result_width[$top]=$((x1 - x0 + 1))
  done
}

screenshot start
expect_black 0 0 770 16 "the client area above the banner"
expect_black 0 0 16 383 "the left margin"
expect_black 755 0 15 383 "the right margin"
expect_black 0 378 770 5 "the bottom margin"
# The banner: red inside its border and bevel (x 131-645, rows 21-53), with
# its blue caption in the middle.
read -r n _ red _ <<<"$(colours 131 21 60 33)"
((red == n)) || fail "the banner's left end: $((n - red)) of $n pixels are not red"
read -r n _ red _ <<<"$(colours 586 21 60 33)"
((red == n)) || fail "the banner's right end: $((n - red)) of $n pixels are not red"
read -r n _ red _ blue <<<"$(colours 131 21 515 33)"
((red * 10 >= n * 7)) || fail "the banner is only $((100 * red / n)) % red"
((blue > 0)) || fail "the banner shows no blue caption"
read -r _ black _ <<<"$(colours 120 18 6 39)"
((black == 6 * 39)) || fail "left of the banner is not black"

measure_results
for top in "${result_rows[@]}"; do
  ((result_width[$top] == 3)) ||
    fail "before any calculation the result block at row $top is ${result_width[$top]} wide, not 3"
done
echo "black client area, red banner and four 3 x 15 yellow blocks at x 352"

# --- one calculation from the keyboard ---------------------------------------

is_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }
wait_until 10 is_active || xdotool windowactivate --sync "$window"
wait_until 10 is_active || fail "the window does not get the keyboard focus"

# Edit1 has the focus with its "0" selected; Tab moves on and selects all of
# the next edit; Tab from Edit6 reaches Calculate, where Enter presses it.
inputs=(2 100 8 12 20 2)
for input in "${inputs[@]}"; do
  xdotool type --delay 30 "$input"
  xdotool key --delay 30 Tab
done
xdotool key --delay 30 Return

widened() {
  screenshot calculated
  read -r n _ _ yellow _ <<<"$(colours 352 248 60 15)"
  ((yellow > 3 * 15))
}
if ! wait_until 10 widened; then
  (($(visible_windows | wc -l) == 1)) || fail "a message box came up instead of the results"
  fail "the result blocks did not widen after Calculate"
fi
(($(visible_windows | wc -l) == 1)) || fail "a message box came up besides the results"
measure_results
# "6.00", "20000.00", "0.03" and "43.64": blocks as wide as their texts.
w_rn=${result_width[248]} w_l1=${result_width[272]} w_c1=${result_width[296]} w_ff=${result_width[320]}
echo "result blocks after Calculate: Rn $w_rn, L1 $w_l1, C1 $w_c1, Ff $w_ff pixels wide"
((w_rn > 3 && w_c1 > 3)) || fail "Rn and C1 blocks did not widen"
((w_rn - w_c1 <= 1 && w_c1 - w_rn <= 1)) ||
  fail "\"6.00\" and \"0.03\" should be equally wide, not $w_rn and $w_c1"
((w_ff > w_rn && w_l1 > w_ff)) ||
  fail "expected widths \"6.00\" < \"43.64\" < \"20000.00\", got $w_rn, $w_ff, $w_l1"

# --- closing through the window manager ---------------------------------------

wmctrl -i -c "$window"
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_until 10 ended || fail "quembrel is still running after the close request"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 0)) || fail "quembrel ended with exit code $status"
echo "closed by the window manager: exit code 0"
