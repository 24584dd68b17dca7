#!/usr/bin/env bash
# The control bars in a real X window (run under xvfb-run), clicked through as a person would:
# the rotate, scale and translate bars and the fly dialog, each checked character for character
# on standard output and on screenshots (the enabled look of entries, and where the object lands
# in a viewport); then the close request, answered Cancel and then OK.
# Usage: bars_test.sh VIEWER OUTPUT_FOLDER (screenshots are kept in its subfolder bars_test).
set -euo pipefail
viewer=$1
out=$2/bars_test  # screenshots apart from the other real-window tests
title="Wireframe Viewer"

source "$(dirname "$0")/harness.sh"
require_tools xdotool import convert awk md5sum
start_work_folder

# Four cameras that tile the canvas. The parallel ones project along their normals (PRP u, v at
# the window centre): Front sees (x, y), Top sees (x, -z) from its VRP (0, 0.5, 0).
cat >"$work/cameras_05.txt" <<'CAMERAS'
c
i Front
n 0 0 1
u 0 1 0
p 0 0 4
w -2 2 -2 2 -4 4
s 0.01 0.01 0.49 0.49
c
i Top
r 0 0.5 0
n 0 1 0
u 0 0 -1
p 0 0 4
w -2 2 -2 2 -4 4
s 0.51 0.01 0.99 0.49
c
i Side
n 1 0 0
u 0 1 0
p 0 0 4
w -2 2 -2 2 -4 4
s 0.01 0.51 0.49 0.99
c
i Perspective
t perspective
n 1 1 1
u 0 1 0
p 0 0 8
w -2 2 -2 2 -3 3
s 0.51 0.51 0.99 0.99
CAMERAS
# A box from (-0.2, -0.3, -0.3) to (1, 0.3, 0.3), off-centre in x so that the sense of a
# rotation shows, as six faces.
cat >"$work/patches_05.txt" <<'SCENE'
n 3
v -0.2 -0.3 -0.3
v 1 -0.3 -0.3
v 1 0.3 -0.3
v -0.2 0.3 -0.3
v -0.2 -0.3 0.3
v 1 -0.3 0.3
v 1 0.3 0.3
v -0.2 0.3 0.3
f 1 2 3 4
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
SCENE

shot() { import -window root "$out/$1.png"; }

# Standard output has nothing beyond the lines expected so far.
no_new_lines() {  # what
  sleep 0.3
  [[ $(wc -l <"$work/stdout.txt") -eq $seen ]] || fail "$1 printed: $(sed -n "$((seen + 1)),\$p" "$work/stdout.txt")"
}
stderr_lines() { grep -vc '^QStandardPaths' "$work/stderr.txt" || true; }

# Widgets of the bars: the bars are centred across the window, each at a fixed height, and the
# layout is fixed for a given font (DejaVu Sans). Offsets from the window's top centre, measured
# once on a screenshot; check_layout below makes sure that the coloured button texts are there.
click() {  # dx dy [button]
  xdotool mousemove $((X + WIDTH / 2 + $1)) $((Y + $2)) click "${3:-1}"
  sleep 0.15
}
rotate_row=48 scale_row=91 translate_row=133 fly_row=176
radio_x=-296 radio_y=-256 radio_z=-216 radio_line=-176
entry_a=(-84 41 76 14) entry_b=(23 41 76 14)  # dx dy w h of the inside of entries A and B
degree_arrows=200 rotate_steps_arrows=297 rotate_button=351
radio_all=-185 factor_arrows=-99 radio_xyz=-78 scale_entry=48 scale_steps_arrows=174 scale_button=227
factor_box=(-143 84 38 14) xyz_box=(10 84 76 14)
translate_entry=-11 translate_steps_arrows=115 translate_button=169

# The box of pixels of one colour (near it) in a screen box: x y w h colour -> "w h x y".
colour_box() {
  convert "$shot_file" -crop "$3x$4+$1+$2" +repage -fuzz 30% -fill black +opaque "$5" \
    -format "%@\n" info: | sed -E 's/([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)/\1 \2 \3 \4/'
}
check_layout() {
  local name colour dx dy w h x y
  while read -r name colour dx dy; do
    read -r w h x y < <(colour_box $((X + WIDTH / 2 + dx - 45)) $((Y + dy - 10)) 90 20 "$colour")
    ((w > 10 && w < 90 && x + w / 2 > 40 && x + w / 2 < 50 && y + h / 2 > 7 && y + h / 2 < 13)) ||
      fail "the $name button is not where the layout puts it (other fonts than DejaVu?)"
  done <<LAYOUT
Load #FF0000 141 14
Rotate #0000FF $rotate_button $rotate_row
Scale #0000FF $scale_button $scale_row
Translate #0000FF $translate_button $translate_row
Fly-Camera #0000FF 0 $fly_row
LAYOUT
}

# How an entry looks in a screenshot: "enabled" (white ground, black text) or "disabled" (grey
# ground, grey text). Box: dx dy w h from the window's top centre.
entry_look() {
  local range
  range=$(convert "$1" -crop "$4x$5+$((X + WIDTH / 2 + $2))+$((Y + $3))" +repage -colorspace gray \
    -format "%[fx:minima] %[fx:maxima]" info:)
  awk -v r="$range" 'BEGIN { split(r, m, " ");
    if (m[1] < 0.3 && m[2] > 0.99) print "enabled"; else if (m[1] > 0.5 && m[2] < 0.99) print "disabled";
    else print "unclear (" r ")" }'
}
expect_look() {  # shot look what box...
  local got
  got=$(entry_look "$1" "${@:4}")
  [[ $got == "$2" ]] || fail "$3 looks $got, expected $2"
}
box_sum() {  # shot dx dy w h (screen box from the window's top centre)
  convert "$1" -crop "$4x$5+$((X + WIDTH / 2 + $2))+$((Y + $3))" +repage rgb:- | md5sum | cut -c1-32
}

# Canvas: viewports and where the box lands.
viewport() {  # xmin ymin xmax ymax -> "L T R B" from the canvas size
  echo "$(corner "$1" $((cw - 8))) $(corner "$2" $((ch - 8))) $(corner "$3" $((cw - 8))) $(corner "$4" $((ch - 8)))"
}
read_viewports() {
  read -r fl ft fr fb <<<"$(viewport 0.01 0.01 0.49 0.49)"
  read -r tl tt tr tb <<<"$(viewport 0.51 0.01 0.99 0.49)"
  read -r sl st sr sb <<<"$(viewport 0.01 0.51 0.49 0.99)"
  read -r pl pt pr pb <<<"$(viewport 0.51 0.51 0.99 0.99)"
}
canvas_sum() {  # shot L T R B
  convert "$1" -crop "$(($4 - $2 + 1))x$(($5 - $3 + 1))+$((cx + $2))+$((cy + $3))" +repage rgb:- |
    md5sum | cut -c1-32
}

# The box's expected pixel extent in a parallel view (Front or Top): the box turned by `turn`
# degrees about z (counter-clockwise seen from +z), scaled by sx along x, moved by tx along x,
# seen from the VRP (vx, vy, vz). Window -2..2 on u and v: u' = (u + 2) / 4, v' = (v + 2) / 4;
# pixel x = trunc(u' (R - L) + L), pixel y = trunc(B - v' (B - T)). Prints "minx miny maxx maxy".
expected_extent() {  # view turn sx tx vx vy vz L T R B
  awk -v view="$1" -v turn="$2" -v sx="$3" -v tx="$4" -v vx="$5" -v vy="$6" -v vz="$7" \
      -v L="$8" -v T="$9" -v R="${10}" -v B="${11}" '
    function trunc(v) { return v < 0 ? -int(-v) : int(v) }
    BEGIN {
      th = turn * atan2(0, -1) / 180; n = 0
      for (i = 0; i < 8; i++) {
        x = (i % 2) ? 1 : -0.2; y = (int(i / 2) % 2) ? 0.3 : -0.3; z = (i >= 4) ? 0.3 : -0.3
        x1 = x * cos(th) - y * sin(th); y1 = x * sin(th) + y * cos(th)
        x1 = x1 * sx + tx
        u = x1 - vx; v = (view == "front") ? y1 - vy : -(z - vz)
        px = trunc((u + 2) / 4 * (R - L) + L); py = trunc(B - (v + 2) / 4 * (B - T))
        if (n++ == 0 || px < a) a = px; if (n == 1 || px > c) c = px
        if (n == 1 || py < b) b = py; if (n == 1 || py > d) d = py
      }
      print a, b, c, d
    }'
}
# The extent of the black line pixels inside a viewport (3 pixels in from the sides, 16 from the
# top, below the camera's name): "minx miny maxx maxy" in canvas pixels.
drawn_extent() {  # shot L T R B
  local box w h x y
  box=$(convert "$1" -crop "$(($4 - $2 - 5))x$(($5 - $3 - 18))+$((cx + $2 + 3))+$((cy + $3 + 16))" \
    +repage -fill white +opaque black -format "%@" info:)
  read -r w h x y < <(echo "$box" | sed -E 's/([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)/\1 \2 \3 \4/')
  echo "$(($2 + 3 + x)) $(($3 + 16 + y)) $(($2 + 3 + x + w - 1)) $(($3 + 16 + y + h - 1))"
}
# Takes screenshots until the box spans what it should (the viewer redraws on its own time, and
# an animation takes a while), at most 5 s; the last screenshot is kept as NAME.png.
expect_extent() {  # name what view turn sx tx vx vy vz
  local L T R B want got i ok
  if [[ $3 == front ]]; then L=$fl T=$ft R=$fr B=$fb; else L=$tl T=$tt R=$tr B=$tb; fi
  read -r -a want <<<"$(expected_extent "$3" "$4" "$5" "$6" "$7" "$8" "$9" "$L" "$T" "$R" "$B")"
  for _ in $(seq 20); do
    shot "$1"
    read -r -a got <<<"$(drawn_extent "$out/$1.png" "$L" "$T" "$R" "$B")"
    ok=yes
    for i in 0 1 2 3; do
      # One pixel of slack: the steps of an animation add up with rounding errors.
      ((got[i] - want[i] <= 1 && want[i] - got[i] <= 1)) || ok=no
    done
    [[ $ok == yes ]] && { echo "$2: the box spans ${got[*]} in the $3 view"; return 0; }
    sleep 0.25
  done
  fail "$2: the box spans ${got[*]} in the $3 view, expected ${want[*]} (min x, min y, max x, max y)"
}

start_viewer
eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y WIDTH HEIGHT
sleep 1
shot start
shot_file=$out/start.png
check_layout
find_canvas "$out/start.png"
read_viewports
echo "window ${WIDTH}x$HEIGHT; canvas ${cw}x$ch at ($cx, $cy); Front ($fl, $ft)-($fr, $fb), Top ($tl, $tt)-($tr, $tb)"

# Load the proposed patches_05.txt.
click 141 14
expect_lines "Resolution =  3"
expect_extent loaded "after Load" front 0 1 0 0 0 0
expect_extent loaded "after Load" top 0 1 0 0 0.5 0

# Rotate bar. The radio buttons name their axis; Line AB enables the entries A and B, another
# axis disables them again with their texts kept.
expect_look "$out/start.png" disabled "entry A at start" "${entry_a[@]}"
expect_look "$out/start.png" disabled "entry B at start" "${entry_b[@]}"
click $radio_x $rotate_row
expect_lines "Rotation Axis x is selected!"
click $radio_y $rotate_row
expect_lines "Rotation Axis y is selected!"
click $radio_line $rotate_row
expect_lines "Rotation Axis line is selected!"
shot line_ab
expect_look "$out/line_ab.png" enabled "entry A after Line AB" "${entry_a[@]}"
expect_look "$out/line_ab.png" enabled "entry B after Line AB" "${entry_b[@]}"
click $radio_z $rotate_row
expect_lines "Rotation Axis z is selected!"
shot axis_z
for entry in entry_a entry_b; do
  declare -n e=$entry
  [[ $(box_sum "$out/axis_z.png" "${e[@]}") == $(box_sum "$out/start.png" "${e[@]}") ]] ||
    fail "$entry does not look as at start after choosing Z again (disabled, with its text)"
done
# The degree spin box's up arrow: 90 -> 100; the step spin box up and down: 6, then 5.
click $degree_arrows $((rotate_row - 6))
expect_lines "Degree  100  is selected!"
click $rotate_steps_arrows $((rotate_row - 6))
expect_lines "Step size  6  is selected!"
click $rotate_steps_arrows $((rotate_row + 6))
expect_lines "Step size  5  is selected!"
# Rotate: 100 degrees about z in 5 steps. The box turns counter-clockwise, its long side now
# pointing up.
click $rotate_button $rotate_row
expect_extent rotated "after Rotate" front 100 1 0 0 0 0
no_new_lines "Rotate"
[[ $(stderr_lines) -eq 0 ]] || fail "Rotate reported an error"

# Scale bar. All and the factor spin box print the factor as a real; [Sx,Sy,Sz] prints the entry.
click $radio_all $scale_row
expect_lines "Scale Ratio =  1.0  is selected for all dimensions!"
click $factor_arrows $((scale_row - 6))
expect_lines "Scale Ratio =  1.25  is selected for all dimensions!"
click $factor_arrows $((scale_row + 6))
expect_lines "Scale Ratio =  1.0  is selected for all dimensions!"
shot mode_all
expect_look "$out/mode_all.png" enabled "the factor spin box in mode All" "${factor_box[@]}"
expect_look "$out/mode_all.png" disabled "the [Sx,Sy,Sz] entry in mode All" "${xyz_box[@]}"
click $radio_xyz $scale_row
expect_lines "Scale Ratio =  [1,1,1]  is selected!"
shot mode_xyz
expect_look "$out/mode_xyz.png" disabled "the factor spin box in mode [Sx,Sy,Sz]" "${factor_box[@]}"
expect_look "$out/mode_xyz.png" enabled "the [Sx,Sy,Sz] entry in mode [Sx,Sy,Sz]" "${xyz_box[@]}"
click $scale_entry $scale_row
xdotool key ctrl+a type "[2,1,1]"
no_new_lines "typing into the scale entry"
# Scale: x doubled in 5 steps (about the origin, after the turn).
click $scale_steps_arrows $((scale_row - 6))
expect_lines "Step size  5  is selected!"
click $scale_button $scale_row
expect_lines "Scale Ratio =  [2,1,1]  is selected!"
expect_extent scaled "after Scale" front 100 2 0 0 0 0

# Translate bar: a typed offset, 3 steps.
click $translate_entry $translate_row
xdotool key ctrl+a type "[0.1,0,0]"
click $translate_steps_arrows $((translate_row + 6))
expect_lines "Step size  3  is selected!"
click $translate_button $translate_row
expect_lines "Translation Ratio =  [0.1,0,0]  is selected!"
expect_extent translated "after Translate" front 100 2 0.1 0 0 0
[[ $(stderr_lines) -eq 0 ]] || fail "Scale or Translate reported an error"
# Two fields: the message, then a report on standard error, and the picture stays.
click $translate_entry $translate_row
xdotool key ctrl+a type "[1,2]"
click $translate_button $translate_row
expect_lines "Translation Ratio =  [1,2]  is selected!"
for _ in $(seq 30); do [[ $(stderr_lines) -gt 0 ]] && break; sleep 0.1; done
[[ $(stderr_lines) -eq 1 ]] || fail "Translate with [1,2] did not report one error"
grep -v '^QStandardPaths' stderr.txt | grep -q '^Error: ' || fail "the report does not start with 'Error: '"
sleep 0.3
shot bad_entry
[[ $(canvas_sum "$out/bad_entry.png" 0 0 $((cw - 1)) $((ch - 1))) == \
   $(canvas_sum "$out/translated.png" 0 0 $((cw - 1)) $((ch - 1))) ]] || fail "the failed Translate changed the picture"

# Fly dialog: Fly Camera... opens "Select Camera"; choose Top in its selector, 9 steps, Fly.
expect_extent before_flight "before the flight" top 100 2 0.1 0 0.5 0
click 0 $fly_row
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Select Camera\$" | head -1) ||
  fail "Fly Camera... opened no window titled 'Select Camera'"
eval "$(xdotool getwindowgeometry --prefix D --shell "$dialog")"  # DX DY DWIDTH DHEIGHT
sleep 0.5
shot dialog
before_choice=$(convert "$out/dialog.png" -crop "75x14+$((DX + 383))+$((DY + 15))" +repage \
  -fill white +opaque black -format "%@" info:)
xdotool mousemove $((DX + 194)) $((DY + 22)) click 1  # the selector opens its list
popup=
for _ in $(seq 20); do
  popup=$(xdotool search --onlyvisible --class "$(basename "$viewer")" | grep -vx -e "$window" -e "$dialog" | head -1) || true
  [[ -n $popup ]] && break
  sleep 0.1
done
[[ -n $popup ]] || fail "the camera selector opened no list"
eval "$(xdotool getwindowgeometry --prefix P --shell "$popup")"
xdotool mousemove $((PX + PWIDTH / 2)) $((PY + PHEIGHT * 3 / 8)) click 1  # the second of 4 names
# The current-VRP entry now shows Top's VRP, [0.0,0.5,0.0], wider than the first [0,0,0].
for _ in $(seq 20); do
  shot chosen
  after_choice=$(convert "$out/chosen.png" -crop "75x14+$((DX + 383))+$((DY + 15))" +repage \
    -fill white +opaque black -format "%@" info:)
  ((${after_choice%%x*} > ${before_choice%%x*} + 20)) && break
  sleep 0.25
done
((${after_choice%%x*} > ${before_choice%%x*} + 20)) ||
  fail "choosing Top did not put its VRP into the current-VRP entry ($before_choice, then $after_choice)"
xdotool mousemove $((DX + 728)) $((DY + 28)) click 1  # the step spin box's down arrow
expect_lines "Step size  9  is selected!"
sums=()
for v in "$fl $ft $fr $fb" "$sl $st $sr $sb" "$pl $pt $pr $pb"; do
  # shellcheck disable=SC2086
  sums+=("$(canvas_sum "$out/chosen.png" $v)")
done
xdotool mousemove $((DX + 783)) $((DY + 22)) click 1  # Fly
# Top's VRP flew from (0, 0.5, 0) to (1, 1, 1): its picture moves; the other three stay.
expect_extent flown "after the flight" top 100 2 0.1 1 1 1
no_new_lines "Fly"
i=0
for v in "$fl $ft $fr $fb" "$sl $st $sr $sb" "$pl $pt $pr $pb"; do
  # shellcheck disable=SC2086
  [[ $(canvas_sum "$out/flown.png" $v) == "${sums[$i]}" ]] || fail "flying Top changed viewport $i of Front, Side, Perspective"
  i=$((i + 1))
done
[[ $(stderr_lines) -eq 1 ]] || fail "the flight reported an error"

# The close requests, as a window manager sends them (WM_DELETE_WINDOW). Without a window
# manager something else has to send them: a few lines of Python over libX11.
close_request() {
  python3 - "$1" <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
if not x11.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
}
gone() {  # window title: no visible window of that title within 5 s
  for _ in $(seq 25); do
    xdotool search --onlyvisible --name "$1" >/dev/null || return 0
    sleep 0.2
  done
  return 1
}
if ! command -v python3 >/dev/null || ! python3 -c 'import ctypes; ctypes.CDLL("libX11.so.6")' 2>/dev/null; then
  echo "close requests not tried: python3 with libX11 is not available to send them"
  exit 0
fi
close_request "$dialog" || fail "could not send the close request to the fly dialog"
gone "^Select Camera\$" || fail "the fly dialog did not close"
kill -0 "$viewer_pid" 2>/dev/null || fail "closing the fly dialog ended the viewer"

# The main window asks first: Cancel keeps everything, OK ends the program without a word.
answer_quit() {  # dx-from-right: OK is 137 pixels left of the dialog's right edge, Cancel 51
  local quit
  quit=$(timeout 10 xdotool search --sync --onlyvisible --name "^Quit\$" | head -1) ||
    fail "the close request showed no dialog titled 'Quit'"
  eval "$(xdotool getwindowgeometry --prefix Q --shell "$quit")"
  sleep 0.3
  shot "quit_$2"
  xdotool mousemove $((QX + QWIDTH - $1)) $((QY + QHEIGHT - 23)) click 1
}
close_request "$window" || fail "could not send the close request to the main window"
answer_quit 51 cancel
gone "^Quit\$" || fail "Cancel did not close the quit dialog"
sleep 0.3
kill -0 "$viewer_pid" 2>/dev/null || fail "Cancel ended the viewer"
shot cancelled
[[ $(canvas_sum "$out/cancelled.png" 0 0 $((cw - 1)) $((ch - 1))) == \
   $(canvas_sum "$out/flown.png" 0 0 $((cw - 1)) $((ch - 1))) ]] || fail "Cancel changed the picture"
close_request "$window" || fail "could not send the second close request"
answer_quit 137 ok
status=
for _ in $(seq 50); do
  kill -0 "$viewer_pid" 2>/dev/null || { wait "$viewer_pid" && status=0 || status=$?; break; }
  sleep 0.1
done
[[ -n $status ]] || fail "OK in the quit dialog did not end the viewer"
viewer_pid=
[[ $status -eq 0 ]] || fail "the viewer ended with status $status after OK"
[[ $(wc -l <stdout.txt) -eq $seen ]] || fail "output after the last command: $(sed -n "$((seen + 1)),\$p" stdout.txt)"
[[ $(stderr_lines) -eq 1 ]] || fail "errors besides the one of the bad entry"
echo "screenshots in $out"
