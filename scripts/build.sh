#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
# usage: scripts/build.sh [--warnings-as-errors]
# --warnings-as-errors (the test command's build) makes every compiler warning fail the build.
# build/ keeps that setting for later plain builds, which would otherwise recompile everything
# (configure with -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF to drop it). ccache, when installed, keeps
# the compiler's work between builds.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
case "${1:-}" in
  --warnings-as-errors) options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON) ;;
  "") ;;
  *)
    echo "usage: scripts/build.sh [--warnings-as-errors]" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build
