#!/usr/bin/env bash
# A soak of the real window (run under xvfb-run): the viewer starts with the example cameras and
# the example patches loaded, then for SOAK_SECONDS (60) takes a seeded random mix of clicks on
# every control, typing into entries and spin boxes (garbage too), canvas keys, left and right
# drags inside and across viewports, and fly dialogs opened and used. At the end, with the scene
# loaded again, f must still be answered (a VRP, or a report when the soak flew the camera where
# it cannot be drawn), the viewer must be alive, its standard error must hold only the dispatcher's
# "Error: " reports, and its memory must not have grown beyond what a reload explains.
# Usage: soak.sh VIEWER OUTPUT_FOLDER. SOAK_SEED replays a run; the seed is printed.
set -euo pipefail
viewer=$1
out=$2
here="$(cd "$(dirname "$0")" && pwd)"
examples="$here/../../examples"
title="Wireframe Viewer"
seconds=${SOAK_SECONDS:-60}
seed=${SOAK_SEED:-$(( $(date +%s%N) % 1000000 ))}
echo "soak seed: $seed (replay with SOAK_SEED=$seed)"
RANDOM=$seed

for tool in xdotool import convert od awk; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
viewer_pid=
cleanup() {
  [[ -n $viewer_pid ]] && kill "$viewer_pid" 2>/dev/null || true
  for f in stdout.txt stderr.txt actions.txt; do
    [[ -f $work/$f ]] && cp "$work/$f" "$out/soak_$f"
  done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$out"
cp "$examples/cameras_05.txt" "$examples/patches_05.txt" "$work/"
cd "$work"

fail() {
  echo "FAILED (seed $seed): $*"
  echo "--- last actions"; tail -n 20 "$work/actions.txt" 2>/dev/null || true
  echo "--- viewer stdout (last lines)"; tail -n 20 "$work/stdout.txt" || true
  echo "--- viewer stderr (last lines)"; tail -n 20 "$work/stderr.txt" || true
  import -window root "$out/soak_failure.png" 2>/dev/null || true
  exit 1
}
alive() { kill -0 "$viewer_pid" 2>/dev/null; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$viewer_pid/status"; }
note() { echo "$*" >>"$work/actions.txt"; }

# Waits until the viewer has handled everything sent so far: a harmless key it answers with no
# output would not tell, so wait for a line of output that `$1` produces.
wait_for_lines() {  # count_before pattern
  for _ in $(seq 600); do
    [[ $(grep -c -- "$2" stdout.txt || true) -gt $1 ]] && return 0
    alive || fail "the viewer died"
    sleep 0.1
  done
  fail "the viewer did not answer within a minute"
}

"$viewer" >stdout.txt 2>stderr.txt &
viewer_pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -1) ||
  fail "no window titled '$title'"
sleep 1
rss_start=$(rss_kb)

# Where things are: the canvas is the yellow area, the controls lie above it.
shot=$work/start.png
import -window root "$shot"
box=$(convert "$shot" -fill black +opaque "#FFFF00" -bordercolor black -border 1 -format "%@" info:)
read -r cw ch cx cy < <(echo "$box" | sed -E 's/([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)/\1 \2 \3 \4/')
cx=$((cx - 1)) cy=$((cy - 1))
eval "$(xdotool getwindowgeometry --shell "$main")"
main_width=$WIDTH
mapfile -t controls < <(bash "$here/find_controls.sh" "$shot" 0 0 "$main_width" "$cy")
# The menu bar is the first row (its pieces start above the end of its first piece): menus are
# no bars, and a random click there would open one over the window.
read -r _ _ _ menu_bottom <<<"${controls[0]}"
mapfile -t controls < <(printf '%s\n' "${controls[@]}" | awk -v b="$menu_bottom" '$2 > b')
[[ ${#controls[@]} -ge 20 ]] || fail "found only ${#controls[@]} controls above the canvas"
echo "canvas ${cw}x${ch} at ($cx, $cy); ${#controls[@]} controls and labels above it"

# The example cameras tile the canvas in four viewports (fractions 0.005 to 0.995).
viewport_point() {  # index -> a random point inside viewport index (0..3), as "x y"
  local col=$(($1 % 2)) row=$(($1 / 2))
  local half_w=$(((cw - 8) / 2)) half_h=$(((ch - 8) / 2))
  echo "$((cx + col * half_w + 10 + RANDOM % (half_w - 20))) $((cy + row * half_h + 10 + RANDOM % (half_h - 20)))"
}

# The scene that the file bar proposes, loaded as a user does: Load is the fourth piece of row 1.
read -r l t r b <<<"${controls[3]}"
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
wait_for_lines 0 "^Resolution = "
sleep 1
rss_loaded=$(rss_kb)
start_resolution=$(grep "^Resolution = " stdout.txt | tail -1 | awk '{ print $NF }')
scene_kb=$((rss_loaded - rss_start))
echo "memory: ${rss_start} kB at start, ${rss_loaded} kB with the scene at resolution $start_resolution"

texts=("[1,1,1]" "[0.5, 0.5, 0.5]" "[-2,3,1e2]" "1,2,3" "abc" "1e400" "nan" "[nan,inf,-inf]" "[,,]"
       "[1,2]" "[1,2,3,4]" "-5" "0" "3" "11" "99999999999999999999" "45.5" "  7 " "ü€" "patches_05.txt"
       "no_such_file.txt" "." "[1e308,1e308,1e308]" "$(printf 'x%.0s' $(seq 200))" "")
keys=(Up Down Left Right shift+Up shift+Down shift+Left shift+Right f b r R F x q space Return
      Tab BackSpace Escape)

# Fly dialogs go to the right of the main window, one of four slots each, with their controls.
declare -a dialog_controls=()
dialogs_seen=" "
place_dialog() {  # window id
  local slot
  dialogs_seen+="$1 "
  slot=$(( $(wc -w <<<"$dialogs_seen") % 4 ))
  xdotool windowmove --sync "$1" $((main_width + 20)) $((20 + slot * 90)) 2>/dev/null || return 0
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root "$work/dialog.png"
  dialog_controls[$slot]=$(bash "$here/find_controls.sh" "$work/dialog.png" "$X" "$Y" \
                             "$WIDTH" "$HEIGHT" | sed "s/\$/ $1/" | tr '\n' ';')
  note "dialog $1 in slot $slot"
}

# Visible named windows other than the main window and the fly dialogs.
other_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    [[ $id == "$main" || $dialogs_seen == *" $id "* ]] || echo "$id"
  done
}

# New fly dialogs are placed; anything else that opens (the file dialog of Browse) is dismissed.
look_at_new_windows() {
  local id name
  for id in $(other_windows); do
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    if [[ $name == "Select Camera" ]]; then
      place_dialog "$id"
    elif [[ -n $name ]]; then
      note "dismiss '$name' ($id)"
      xdotool windowfocus "$id" key Escape 2>/dev/null || true
    fi
  done
}

# One action on a control "left top right bottom [window]".
use_control() {
  local l t r b win
  read -r l t r b win <<<"$1"
  win=${win:-$main}
  local x=$(((l + r) / 2)) y=$(((t + b) / 2))
  case $((RANDOM % 5)) in
    0 | 1)
      note "click $x $y"
      xdotool mousemove "$x" "$y" click 1 ;;
    2)  # the arrows of a spin box sit at its right end
      y=$((RANDOM % 2 ? t + (b - t) / 4 : b - (b - t) / 4))
      note "arrow $((r - 5)) $y"
      xdotool mousemove $((r - 5)) "$y" click 1 ;;
    *)
      local text=${texts[RANDOM % ${#texts[@]}]}
      note "type '$text' at $x $y"
      xdotool mousemove "$x" "$y" click 1
      xdotool windowfocus "$win" key ctrl+a BackSpace 2>/dev/null || true
      if [[ -n $text ]]; then xdotool type --delay 2 -- "$text"; fi ;;
  esac
}

canvas_action() {
  case $((RANDOM % 4)) in
    0)  # keys after a click on the canvas
      local p
      p=$(viewport_point $((RANDOM % 4)))
      xdotool mousemove $p click 1
      local k=${keys[RANDOM % ${#keys[@]}]}
      # Keep the patches small: R at a high resolution would make every redraw slow.
      [[ $k == R && $(grep "^Resolution = " stdout.txt | tail -1 | awk '{ print $NF }') -ge 12 ]] && k=r
      note "key $k after a click at $p"
      xdotool windowfocus "$main" key "$k" 2>/dev/null || true ;;
    *)  # a drag inside one viewport or across two
      local from to button=$((RANDOM % 2 ? 1 : 3)) v=$((RANDOM % 4))
      from=$(viewport_point $v)
      if ((RANDOM % 3 == 0)); then to=$(viewport_point $((RANDOM % 4))); else to=$(viewport_point $v); fi
      note "drag with button $button from $from to $to"
      local fx fy tx ty
      read -r fx fy <<<"$from"
      read -r tx ty <<<"$to"
      xdotool mousemove "$fx" "$fy" mousedown "$button" \
              mousemove $(((3 * fx + tx) / 4)) $(((3 * fy + ty) / 4)) \
              mousemove $(((fx + tx) / 2)) $(((fy + ty) / 2)) \
              mousemove $(((fx + 3 * tx) / 4)) $(((fy + 3 * ty) / 4)) \
              mousemove "$tx" "$ty" mouseup "$button" ;;
  esac
}

end=$((SECONDS + seconds))
round=0
rss_warm=
while ((SECONDS < end)); do
  round=$((round + 1))
  echo "round $round: $(rss_kb) kB"
  # The first round has opened every kind of window once: memory from here on is compared.
  if [[ $round -eq 2 ]]; then rss_warm=$(rss_kb) dialogs_warm=$(wc -w <<<"$dialogs_seen"); fi
  # Each round takes every control of the window and of the open dialogs once, in a random
  # order, with canvas actions in between.
  pool=("${controls[@]}")
  for d in "${dialog_controls[@]}"; do
    IFS=';' read -r -a more <<<"$d"
    pool+=("${more[@]}")
  done
  for ((i = ${#pool[@]} - 1; i > 0; i--)); do
    j=$((RANDOM % (i + 1)))
    tmp=${pool[i]} pool[i]=${pool[j]} pool[j]=$tmp
  done
  for c in "${pool[@]}"; do
    ((SECONDS < end)) || break
    [[ -n $c ]] || continue
    use_control "$c"
    ((RANDOM % 2)) && canvas_action
    look_at_new_windows
    alive || fail "the viewer died"
  done
done
echo "soak: $round rounds, $(wc -l <actions.txt) actions"

# A cancelled Browse empties the file that r and R reload: choose the scene again with Browse.
browse_for_scene() {
  read -r l t r b <<<"${controls[2]}"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
  local id=
  for _ in $(seq 100); do
    for candidate in $(other_windows); do
      [[ -n $(xdotool getwindowname "$candidate" 2>/dev/null || true) ]] && id=$candidate
    done
    [[ -n $id ]] && break
    sleep 0.1
  done
  [[ -n $id ]] || fail "Browse opened no file dialog"
  sleep 0.5
  note "choose $work/patches_05.txt in '$(xdotool getwindowname "$id")'"
  xdotool windowfocus "$id" key ctrl+a BackSpace
  xdotool type --delay 2 -- "$work/patches_05.txt"
  xdotool key Return
  sleep 0.5
}
look_at_new_windows
browse_for_scene

# Typed garbage such as a scale of 1e308 can leave the object with coordinates that cannot be
# drawn; loading the scene again brings it back.
before=$(grep -c "^Resolution = " stdout.txt || true)
read -r l t r b <<<"${controls[3]}"
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
wait_for_lines "$before" "^Resolution = "

# Back to the starting resolution, so that the memory compares like with like.
for _ in $(seq 100); do
  current=$(grep "^Resolution = " stdout.txt | tail -1 | awk '{ print $NF }')
  [[ $current -eq $start_resolution ]] && break
  before=$(grep -c "^Resolution = " stdout.txt || true)
  xdotool mousemove $(viewport_point 0) click 1
  xdotool windowfocus "$main" key "$([[ $current -gt $start_resolution ]] && echo r || echo R)"
  wait_for_lines "$before" "^Resolution = "
done

look_at_new_windows
# f moves the first camera, which a fly dialog may have sent to 1e308: then its rendering fails
# with a report instead of printing the VRP, and either answer shows the viewer alive.
before=$(grep -c "f key was pressed" stdout.txt || true)
reports=$(grep -c "^Error: " stderr.txt || true)
xdotool mousemove $(viewport_point 3) click 1
xdotool windowfocus "$main" key f
for _ in $(seq 600); do
  [[ $(grep -c "f key was pressed" stdout.txt || true) -gt $before ]] && break
  [[ $(grep -c "^Error: " stderr.txt || true) -gt $reports ]] && break
  alive || fail "the viewer died"
  sleep 0.1
done
sleep 0.5
if [[ $(grep -c "f key was pressed" stdout.txt || true) -gt $before ]]; then
  tail -n 2 stdout.txt | head -n 1 | grep -qE '^\[.+, .+, .+\]$' ||
    fail "f printed no VRP after the soak"
elif [[ $(grep -c "^Error: " stderr.txt || true) -gt $reports ]]; then
  echo "f was answered by: $(tail -n 1 stderr.txt)"
else
  fail "the viewer did not answer f within a minute"
fi
alive || fail "the viewer died"

if grep -v '^Error: ' stderr.txt | grep -q .; then
  grep -v '^Error: ' stderr.txt | head -n 20
  fail "standard error holds more than the dispatcher's reports"
fi
echo "$(grep -c '^Error: ' stderr.txt || true) reports on standard error"

rss_end=$(rss_kb)
echo "memory: ${rss_end} kB at the end (one scene takes about ${scene_kb} kB)"
if [[ -n $rss_warm ]]; then
  # The scene is back at its first size. Beyond one reload, only the fly dialogs opened since
  # (they stay open) and some toolkit caches explain more memory.
  new_dialogs=$(($(wc -w <<<"$dialogs_seen") - dialogs_warm))
  limit=$((rss_warm + scene_kb + new_dialogs * 1024 + 16384))
  [[ $rss_end -le $limit ]] ||
    fail "memory grew from ${rss_warm} kB after the first round to ${rss_end} kB (limit ${limit} kB)"
fi
import -window root "$out/soak_end.png"
echo "soak passed"
