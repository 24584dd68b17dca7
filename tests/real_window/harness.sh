# Shared by the real-window tests (sourced): the tool check, a private work folder that goes
# away with the viewer, failure reports with the viewer's output, and viewport arithmetic.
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

# A fraction of a size in pixels, truncated toward zero as the viewer does.
corner() { awk -v f="$1" -v n="$2" 'BEGIN { v = f * n; printf "%d", (v < 0 ? -int(-v) : int(v)) }'; }
