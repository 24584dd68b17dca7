# Shared by the real-window tests (sourced): the tool check, a private work folder that goes
# away with the viewer, failure reports with the viewer's output, starting the viewer,
# finding the canvas, checks of standard output and viewport arithmetic.
# The sourcing script sets `out` (where screenshots go) first.

# Exits as skipped (77) when a tool is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# Sets `work` and a private XDG_RUNTIME_DIR; the viewer in `viewer_pid` is stopped on exit.
start_work_folder() {
  work=$(mktemp -d)
  viewer_pid=
  trap cleanup EXIT
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$out"
}

cleanup() {
  if [[ -n $viewer_pid ]]; then kill "$viewer_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

fail() {
  echo "FAILED: $*"
  echo "--- viewer stdout"; cat "$work/stdout.txt" || true
  echo "--- viewer stderr"; cat "$work/stderr.txt" || true
  exit 1
}

# Standard output, checked line by line as it grows: every expected line, in order, and no other.
seen=0
expect_lines() {
  local want=$# got i
  for _ in $(seq 50); do
    got=$(wc -l <"$work/stdout.txt")
    ((got >= seen + want)) && break
    sleep 0.1
  done
  for ((i = 1; i <= want; i++)); do
    got=$(sed -n "$((seen + i))p" "$work/stdout.txt")
    [[ $got == "${!i}" ]] || fail "stdout line $((seen + i)) is '$got', expected '${!i}'"
  done
  seen=$((seen + want))
}

# Starts `viewer` in the work folder (output to stdout.txt and stderr.txt there) and sets
# `window` once its main window, titled `title`, is on the screen.
start_viewer() {
  cd "$work"
  "$viewer" >stdout.txt 2>stderr.txt &
  viewer_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -1) ||
    fail "no window titled '$title'"
}

# Sets cw ch cx cy: the size and screen position of the canvas, the yellow area of a shot.
find_canvas() {  # shot
  local box
  box=$(convert "$1" -fill black +opaque "#FFFF00" -bordercolor black -border 1 \
          -format "%@" info:)  # WxH+X+Y of the yellow, inside a one-pixel border
  read -r cw ch cx cy < <(echo "$box" | tr 'x+' '  ')
  cx=$((cx - 1)) cy=$((cy - 1))
}

# A fraction of a size in pixels, truncated toward zero as the viewer does.
corner() { awk -v f="$1" -v n="$2" 'BEGIN { v = f * n; printf "%d", (v < 0 ? -int(-v) : int(v)) }'; }
