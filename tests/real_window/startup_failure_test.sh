#!/usr/bin/env bash
# Without a camera file the viewer reports the failure and ends with status 1 before showing
# anything.
set -euo pipefail
viewer=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

cd "$work"
status=0
timeout 30 "$viewer" >stdout.txt 2>stderr.txt || status=$?
if [[ $status -ne 1 ]]; then
  echo "expected exit status 1, got $status"; exit 1
fi
if ! grep -q '^Error: .*cameras_05.txt' stderr.txt; then
  echo "expected an error report naming cameras_05.txt, got:"; cat stderr.txt; exit 1
fi
if [[ -s stdout.txt ]]; then
  echo "expected no console output, got:"; cat stdout.txt; exit 1
fi
echo "start-up failure reported: $(grep '^Error' stderr.txt)"
