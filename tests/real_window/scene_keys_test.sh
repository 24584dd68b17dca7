#!/usr/bin/env bash
# A scene in a real X window (run under xvfb-run): Load draws a triangle where the viewing
# pipeline puts it for a parallel and a perspective camera, to the pixel; then the canvas keys
# (Up, Down, Shift+Right, f, R) and the two drags in a viewport change what they should, checked
# on screenshots and, character for character, on standard output.
# Usage: scene_keys_test.sh VIEWER OUTPUT_FOLDER (screenshots are kept in its subfolder scene_keys_test).
set -euo pipefail
viewer=$1
out=$2/scene_keys_test  # screenshots apart from the other real-window tests
title="Wireframe Viewer"

source "$(dirname "$0")/harness.sh"
require_tools xdotool import convert awk md5sum
start_work_folder

# Camera 1 looks along -z with the projection along its normal (PRP u, v at the window centre,
# so no shear); its window is off-centre in v. Camera 2 is a perspective camera whose centre of
# projection stands in front of the window, which turns its picture by a half turn.
cat >"$work/cameras_05.txt" <<'CAMERAS'
c
i Front view
t parallel
r 0 0 0
n 0 0 1
u 0 1 0
p 0 0.5 1
w -2 2 -1.5 2.5 -2 2
s 0.05 0.1 0.45 0.5
c
i Perspective
t perspective
n 0 0 1
u 0 1 0
p 0 0 5
w -2 2 -2 2 -1 1
s 0.55 0.5 0.95 0.95
CAMERAS
# One triangle in the plane z = 0.5, off the view plane so that the perspective picture depends on
# the PRP. The n record makes Load print the resolution and R reload at resolution 3.
cat >"$work/patches_05.txt" <<'SCENE'
n 2
v -1 -0.5 0.5
v 1.3 -0.5 0.5
v 0.3 1.6 0.5
f 1 2 3
SCENE
triangle=("-1 -0.5 0.5" "1.3 -0.5 0.5" "0.3 1.6 0.5")


shot() { import -window root "$out/$1.png"; }

# The colours of canvas pixels as RRGGBB, one per line, read in one pass: shot then "x,y"...
canvas_pixels() {
  local file=$1 format="" p
  shift
  for p in "$@"; do format+="%[hex:p{$((cx + ${p%,*})),$((cy + ${p#*,}))}]\n"; done
  convert "$file" -format "$format" info: | cut -c1-6
}

# Checksum of the screen pixels of a canvas box: x y w h (canvas coordinates).
box_sum() { convert "$1" -crop "$4x$5+$((cx + $2))+$((cy + $3))" +repage rgb:- | md5sum | cut -c1-32; }

# The number of dark pixels in a canvas box: shot x y w h.
dark_pixels() {
  convert "$1" -crop "$4x$5+$((cx + $2))+$((cy + $3))" +repage -colorspace gray -threshold 50% \
    -negate -format "%[fx:round(mean*w*h)]" info:
}

# Canvas pixel of a world point (x, y, z), by the formulas of the two cameras (below).
project() {  # camera-kind x y z extra...
  awk -v kind="$1" -v x="$2" -v y="$3" -v z="$4" -v a="${5:-0}" -v b="${6:-0}" -v c="${7:-0}" \
      -v L="$L" -v T="$T" -v R="$R" -v B="$B" '
    function trunc(v) { return v < 0 ? -int(-v) : int(v) }
    BEGIN {
      if (kind == "parallel") {   # a b c: the VRP
        # View coordinates are the world less the VRP. T2 moves (umin, vmin, nmin) =
        # (-2, -1.5, -2) to the origin and S divides by the extents 4, 4, 4: the unit cube.
        u = (x - a + 2) / 4; v = (y - b + 1.5) / 4
        printf "%d,%d", trunc(u * (R - L) + L), trunc(B - v * (B - T))
      } else {                    # a: the PRP n coordinate pn
        # T2 puts the PRP at the origin, no shear (PRP u, v at the window centre), the back
        # plane is n = -1 at the distance -1 - pn, so sx = 2|pn| / (4 (-1 - pn)) and
        # sz = 1 / (-1 - pn); the projection x/z is then 2|pn| x / (4 (z - pn)), the same for y.
        px = 2 * (a < 0 ? -a : a) * x / (4 * (z - a)); py = 2 * (a < 0 ? -a : a) * y / (4 * (z - a))
        printf "%d,%d", trunc((1 + px) * ((R - L) / 2) + L), trunc(B - (1 + py) * ((B - T) / 2))
      }
    }'
}

# The viewport corners of a camera for the canvas size: trunc(fraction * (nominal - 4)), with the
# nominal size the canvas widget's size less 4.
viewport() {  # xmin ymin xmax ymax: sets L T R B
  L=$(corner "$1" $((cw - 8))); T=$(corner "$2" $((ch - 8)))
  R=$(corner "$3" $((cw - 8))); B=$(corner "$4" $((ch - 8)))
}

# The three canvas pixels of the triangle for one camera: kind, then the camera's extra values.
triangle_pixels() {
  local p
  for p in "${triangle[@]}"; do
    # shellcheck disable=SC2086
    echo -n "$(project "$1" $p "${@:2}") "
  done
}

# The triangle with corners p1 p2 p3 ("x,y" canvas pixels) is drawn exactly there in $1: each
# corner pixel is black, its three outer neighbours (away from the centroid) are not, the middle
# of each edge has black within one pixel, and the inside is not black.
why=
triangle_at() {
  local file=$1 pts=("$2" "$3" "$4") probes=() x y ox oy i j k sx=0 sy=0
  for i in 0 1 2; do sx=$((sx + ${pts[$i]%,*})); sy=$((sy + ${pts[$i]#*,})); done
  for i in 0 1 2; do
    x=${pts[$i]%,*}; y=${pts[$i]#*,}
    ox=$((3 * x > sx ? 1 : -1)); oy=$((3 * y > sy ? 1 : -1))
    probes+=("$x,$y" "$((x + ox)),$y" "$x,$((y + oy))" "$((x + ox)),$((y + oy))")
  done
  for i in 0 1 2; do
    j=$(((i + 1) % 3))
    x=$(((${pts[$i]%,*} + ${pts[$j]%,*}) / 2)); y=$(((${pts[$i]#*,} + ${pts[$j]#*,}) / 2))
    for k in -1 0 1; do probes+=("$((x - 1)),$((y + k))" "$x,$((y + k))" "$((x + 1)),$((y + k))"); done
  done
  probes+=("$((sx / 3)),$((sy / 3))")
  mapfile -t colours < <(canvas_pixels "$file" "${probes[@]}")
  for i in 0 1 2; do
    [[ ${colours[$((4 * i))]} == 000000 ]] || { why="corner ${pts[$i]} is ${colours[$((4 * i))]}"; return 1; }
    for k in 1 2 3; do
      [[ ${colours[$((4 * i + k))]} != 000000 ]] ||
        { why="${probes[$((4 * i + k))]} beside corner ${pts[$i]} is black"; return 1; }
    done
    local found=no
    for k in $(seq 0 8); do [[ ${colours[$((12 + 9 * i + k))]} == 000000 ]] && found=yes; done
    [[ $found == yes ]] || { why="no black pixel at the middle of edge $i (${probes[$((12 + 9 * i + 4))]})"; return 1; }
  done
  [[ ${colours[39]} != 000000 ]] || { why="the inside ${probes[39]} is black"; return 1; }
}

# Takes screenshots until a check passes (the viewer redraws on its own time), at most 5 s.
eventually() {  # name what check args... (the check gets the screenshot as its first argument)
  local name=$1 what=$2
  shift 2
  for _ in $(seq 20); do
    shot "$name"
    "$1" "$out/$name.png" "${@:2}" && return 0
    sleep 0.25
  done
  fail "$what: $why"
}

same_box() {  # shot checksum x y w h
  local now
  now=$(box_sum "$1" "${@:3}")
  [[ $now == "$2" ]] || { why="the picture differs"; return 1; }
}
other_box() {  # shot checksum x y w h
  local now
  now=$(box_sum "$1" "${@:3}")
  [[ $now != "$2" ]] || { why="the picture did not change"; return 1; }
}
colour_at() {  # shot colour x,y
  local got
  got=$(canvas_pixels "$1" "$3")
  [[ $got == "$2" ]] || { why="pixel ($3) is $got, expected $2"; return 1; }
}

start_viewer
eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y WIDTH HEIGHT
sleep 1

shot start
# The canvas is the yellow area: its bounding box on the screen gives the widget's size.
find_canvas "$out/start.png"
echo "canvas on screen: ${cw}x${ch} at ($cx, $cy)"
((cx + cw <= X + WIDTH && cy + ch <= Y + HEIGHT)) || fail "the yellow canvas lies outside the window"

# Worked example for the usual 802 x 644 canvas (the viewports come from 794 x 636):
#   Front view  (0.05 0.1 0.45 0.5):   39.7 63.6 357.3 318.0   -> (39, 63)-(357, 318)
#   Perspective (0.55 0.5 0.95 0.95): 436.7 318.0 754.3 604.2 -> (436, 318)-(754, 604)
# Front view, pixel x = trunc(x' * 318 + 39), pixel y = trunc(318 - y' * 255):
#   (-1, -0.5)  x' = 0.25  y' = 0.25  -> 118.5, 254.25 -> (118, 254)
#   (1.3, -0.5) x' = 0.825            -> 301.35         -> (301, 254)
#   (0.3, 1.6)  x' = 0.575 y' = 0.775 -> 221.85, 120.375 -> (221, 120)
# Perspective with pn = 5: the point at z = 0.5 projects to (-5x/9, -5y/9); pixel
# x = trunc((1 + px) * 159 + 436), y = trunc(604 - (1 + py) * 143):
#   (-1, -0.5)  -> (0.5556, 0.2778)   -> 683.33, 421.28 -> (683, 421)
#   (1.3, -0.5) -> (-0.7222, 0.2778)  -> 480.17, 421.28 -> (480, 421)
#   (0.3, 1.6)  -> (-0.1667, -0.8889) -> 568.5, 588.11  -> (568, 588)
viewport 0.05 0.1 0.45 0.5
front_box=("$L" "$T" $((R - L + 1)) $((B - T + 1)))
front_centre="$(((L + R) / 2)),$(((T + B) / 2))"
front_corner="$((L + 5)),$((B - 5))"
front_status=($((R - 90)) $((T + 2)) 88 14)
read -r -a front0 <<<"$(triangle_pixels parallel 0 0 0)"
read -r -a front1 <<<"$(triangle_pixels parallel -0.1 0 0)"  # the object 0.1 to the right
# After f (VRP z 0.5, along the projection: no change) and a left drag of (+20, +10) pixels:
# VRP += 0.01 * 20 * u_axis + 0.01 * 10 * VUP = (-0.2, 0.1, 0.5), u_axis = VPN x VUP = (-1, 0, 0).
read -r -a front2 <<<"$(triangle_pixels parallel -0.2 0.1 0.5)"
echo "front view ($L, $T)-($R, $B): ${front0[*]}; shifted ${front1[*]}; dragged ${front2[*]}"

viewport 0.55 0.5 0.95 0.95
persp_box=("$L" "$T" $((R - L + 1)) $((B - T + 1)))
persp_press="$((L + (R - L) / 10)),$((T + (B - T) * 15 / 100))"
persp_corner="$((L + 5)),$((B - 5))"
persp_status=($((R - 110)) $((T + 2)) 108 14)
read -r -a persp0 <<<"$(triangle_pixels perspective 5)"
# Shift+Right: the object at x + 0.1 is the camera's picture of the triangle moved by 0.1.
read -r -a persp1 <<<"$(triangle=("-0.9 -0.5 0.5" "1.4 -0.5 0.5" "0.4 1.6 0.5"); triangle_pixels perspective 5)"
# A right drag 200 pixels down: PRP n = 5 - 0.01 * 200 = 3; the picture grows (-0.6x, -0.6y).
read -r -a persp2 <<<"$(triangle_pixels perspective 3)"
echo "perspective ($L, $T)-($R, $B): ${persp0[*]}; shifted ${persp1[*]}; PRP n 3: ${persp2[*]}"

whole=(0 0 "$cw" "$ch")
for p in "${front0[@]}" "${persp0[@]}"; do
  colour_at "$out/start.png" FFFFFF "$p" || fail "before Load: $why"
done
[[ $(wc -c <stdout.txt) -eq 0 ]] || fail "output before any command"

# Load with the proposed name: the file bar's red Load button, found by its colour.
load=$(convert "$out/start.png" -crop "${WIDTH}x$((cy - Y))+$X+$Y" +repage \
  -fuzz 30% -fill black +opaque "#FF0000" -format "%@" info:) ||
  fail "no red Load button above the canvas"
read -r lw lh lx ly < <(echo "$load" | sed -E 's/([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)/\1 \2 \3 \4/')
xdotool mousemove $((X + lx + lw / 2)) $((Y + ly + lh / 2)) click 1
expect_lines "Resolution =  2"
eventually loaded "after Load, front view" triangle_at "${front0[@]}"
eventually loaded "after Load, perspective" triangle_at "${persp0[@]}"
loaded=$(box_sum "$out/loaded.png" "${whole[@]}")
loaded_persp=$(box_sum "$out/loaded.png" "${persp_box[@]}")

# A click on the canvas outside both viewports gives it the keys.
xdotool mousemove $((cx + cw - 15)) $((cy + 15)) click 1
sleep 0.3
# Up turns the object by -4 degrees about x: the triangle leaves the plane z = 0.5, and the
# perspective picture changes. Down turns it back: the same pixels as after Load.
xdotool key Up
eventually up "after Up, perspective" other_box "$loaded_persp" "${persp_box[@]}"
xdotool key Down
eventually down "after Up and Down" same_box "$loaded" "${whole[@]}"

# Shift+Right moves the object 0.1 along x: 7.95 pixels right in the front view (0.1 / 4 of 318),
# 8.8 pixels left in the half-turned perspective view.
xdotool key shift+Right
eventually shifted "after Shift+Right, front view" triangle_at "${front1[@]}"
eventually shifted "after Shift+Right, perspective" triangle_at "${persp1[@]}"
shifted=$(box_sum "$out/shifted.png" "${whole[@]}")

# f moves the first camera 0.5 along its unit normal and prints its new VRP, then the key.
# Along the projection direction of a parallel camera the picture stays.
xdotool key f
expect_lines "[0.0, 0.0, 0.5]" "f key was pressed"
shot forward
same_box "$out/forward.png" "$shifted" "${whole[@]}" || fail "f changed the picture"

# R raises the resolution and reloads patches_05.txt: the translated object is replaced by the
# file's triangle, drawn as after Load (the moved first camera looks along its projection).
xdotool key R
expect_lines "Resolution =  3" "R key was pressed"
eventually reloaded "after R" same_box "$loaded" "${whole[@]}"

# A left drag in the front view: the viewport turns #0f0 with "Move VRP" while the button is held,
# and the picture follows the VRP; the release makes it white again and keeps the picture.
read -r px py <<<"${front_centre/,/ }"
[[ $(dark_pixels "$out/reloaded.png" "${front_status[@]}") -eq 0 ]] || fail "a status text before any drag"
xdotool mousemove $((cx + px)) $((cy + py)) mousedown 1
sleep 0.2
xdotool mousemove $((cx + px + 20)) $((cy + py + 10))
eventually dragging "during a left drag, viewport" colour_at 00FF00 "$front_corner"
eventually dragging "during a left drag, front view" triangle_at "${front2[@]}"
[[ $(dark_pixels "$out/dragging.png" "${front_status[@]}") -gt 20 ]] || fail "no status text during a left drag"
same_box "$out/dragging.png" "$loaded_persp" "${persp_box[@]}" || fail "a left drag in the front view changed the perspective view"
xdotool mouseup 1
eventually released "after the left release, viewport" colour_at FFFFFF "$front_corner"
triangle_at "$out/released.png" "${front2[@]}" || fail "after the left release, front view: $why"
[[ $(dark_pixels "$out/released.png" "${front_status[@]}") -eq 0 ]] || fail "the status text stayed after the release"
front_dragged=$(box_sum "$out/released.png" "${front_box[@]}")

# A right drag 200 pixels down in the perspective view: #0ff with "Change PRPz" while held;
# PRP n goes from 5 to 3 and the centre of projection comes closer: the triangle grows.
read -r px py <<<"${persp_press/,/ }"
xdotool mousemove $((cx + px)) $((cy + py)) mousedown 3
sleep 0.2
xdotool mousemove $((cx + px)) $((cy + py + 200))
eventually prp "during a right drag, viewport" colour_at 00FFFF "$persp_corner"
eventually prp "during a right drag, perspective" triangle_at "${persp2[@]}"
[[ $(dark_pixels "$out/prp.png" "${persp_status[@]}") -gt 20 ]] || fail "no status text during a right drag"
xdotool mouseup 3
eventually prp_released "after the right release, viewport" colour_at FFFFFF "$persp_corner"
triangle_at "$out/prp_released.png" "${persp2[@]}" || fail "after the right release, perspective: $why"
same_box "$out/prp_released.png" "$front_dragged" "${front_box[@]}" ||
  fail "a right drag in the perspective view changed the front view"

# Nothing else on either stream.
sleep 0.3
[[ $(wc -l <stdout.txt) -eq $seen ]] || fail "unexpected output after the last command"
if grep -v '^QStandardPaths' stderr.txt | grep -q .; then
  fail "the viewer reported errors"
fi
echo "screenshots in $out: start loaded up down shifted forward reloaded dragging released prp prp_released"
