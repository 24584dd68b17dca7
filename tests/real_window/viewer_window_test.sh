#!/usr/bin/env bash
# Starts the viewer in a real X window (run under xvfb-run) with a camera file of two cameras and
# checks on screenshots: the yellow canvas at its first size, each camera's white viewport where
# the camera file puts it, the highlight of a left drag, and a key command after a canvas click.
# Usage: viewer_window_test.sh VIEWER OUTPUT_FOLDER (screenshots are kept there).
set -euo pipefail
viewer=$1
out=$2
title="Wireframe Viewer"

source "$(dirname "$0")/harness.sh"
require_tools xdotool import convert
start_work_folder

cat >"$work/cameras_05.txt" <<'CAMERAS'
c
i Front view
t parallel
w -2 2 -2 2 -2 2
s 0.1 0.1 0.4 0.4
c
i Perspective
t perspective
p 0 0 4
w -2 2 -2 2 -2 2
s 0.5 0.45 0.95 0.9
CAMERAS
viewports=("0.1 0.1 0.4 0.4" "0.5 0.45 0.95 0.9")
# The scene that the file bar proposes, and that R reloads: one triangle around the origin.
printf 'v -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n' >"$work/patches_05.txt"


# The number of dark pixels in a w x h box at (x, y) of a screenshot.
dark_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -negate \
    -format "%[fx:round(mean*w*h)]" info:
}

# The colour of screen pixel (x, y) in a screenshot, as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

expect_pixel() {  # shot x y colour what
  local got
  got=$(pixel "$1" "$2" "$3")
  [[ $got == "$4" ]] || fail "$5: pixel ($2, $3) is $got, expected $4"
}

shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

wait_for_output() {  # text
  for _ in $(seq 50); do
    grep -qF "$1" "$work/stdout.txt" && return 0
    sleep 0.1
  done
  fail "the viewer never printed '$1'"
}

start_viewer
sleep 1  # let the first paint reach the server

first=$(shot window)
# The canvas is the yellow area: its bounding box on the screen.
find_canvas "$first"
echo "canvas on screen: ${cw}x${ch} at ($cx, $cy)"
[[ $ch -eq 644 ]] || fail "the canvas opened ${ch} pixels high, not 640 plus its 4-pixel border"
[[ $cw -ge 644 ]] || fail "the canvas opened ${cw} pixels wide"

# After the first size report of cw x ch the viewports are computed from (cw - 8) x (ch - 8).
for i in 0 1; do
  read -r x1 y1 x2 y2 <<<"${viewports[$i]}"
  left=$((cx + $(corner "$x1" $((cw - 8)))))
  top=$((cy + $(corner "$y1" $((ch - 8)))))
  right=$((cx + $(corner "$x2" $((cw - 8)))))
  bottom=$((cy + $(corner "$y2" $((ch - 8)))))
  echo "viewport $i on screen: ($left, $top)-($right, $bottom)"
  expect_pixel "$first" $(((left + right) / 2)) $(((top + bottom) / 2)) FFFFFF "viewport $i centre"
  expect_pixel "$first" $((right - 2)) $((bottom - 2)) FFFFFF "viewport $i inside its bottom-right corner"
  expect_pixel "$first" "$right" $(((top + bottom) / 2)) 000000 "viewport $i right outline"
  expect_pixel "$first" $((right + 3)) $(((top + bottom) / 2)) FFFF00 "right of viewport $i"
  expect_pixel "$first" $(((left + right) / 2)) $((bottom + 3)) FFFF00 "below viewport $i"
  if [[ $i -eq 0 ]]; then
    inner=($((left + 10)) $((top + 20)) $((right - left - 20)) $((bottom - top - 30)))
    centre_x=$(((left + right) / 2 - cx))
    centre_y=$(((top + bottom) / 2 - cy))
  fi
done

# A left click on the canvas, outside every viewport, gives it the keyboard focus: f moves the
# first camera along its normal.
xdotool mousemove $((cx + cw - 10)) $((cy + ch - 10)) click 1
xdotool key f
wait_for_output "f key was pressed"
grep -qx '\[0.0, 0.0, 0.5\]' stdout.txt || fail "f did not print the first camera's new VRP"

# R reloads the proposed file at a higher resolution: the triangle appears in the first viewport.
[[ $(dark_pixels "$first" "${inner[@]}") -eq 0 ]] || fail "lines before any scene was loaded"
xdotool key R
wait_for_output "R key was pressed"
sleep 0.5
loaded=$(shot loaded)
drawn=$(dark_pixels "$loaded" "${inner[@]}")
[[ $drawn -gt 100 ]] || fail "the loaded triangle shows only $drawn dark pixels in the first viewport"

# A left drag inside the first viewport highlights it until the release.
xdotool mousemove $((cx + centre_x)) $((cy + centre_y)) mousedown 1
xdotool mousemove $((cx + centre_x + 10)) $((cy + centre_y + 5))
sleep 0.5
dragging=$(shot dragging)
expect_pixel "$dragging" $((cx + centre_x)) $((cy + centre_y + 20)) 00FF00 "viewport during a left drag"
xdotool mouseup 1
sleep 0.5
released=$(shot released)
expect_pixel "$released" $((cx + centre_x)) $((cy + centre_y + 20)) FFFFFF "viewport after the release"

if grep -v '^QStandardPaths' stderr.txt | grep -q .; then
  fail "the viewer reported errors"
fi
echo "screenshots in $out: window.png loaded.png dragging.png released.png"
