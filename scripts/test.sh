#!/usr/bin/env bash
# Checks the formatting, builds Tallowin with warnings as errors and runs every test. Tests of X11
# services get a virtual display of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check_format.sh
bash scripts/build.sh --warnings-as-errors

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export TALLOWIN_TEST_DISPLAY="$display"

ctest --test-dir build --output-on-failure -j2
