#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
# usage: scripts/build.sh [--warnings-as-errors | --sanitizers]
# --warnings-as-errors (the test command's build) makes every compiler warning fail the build.
# build/ keeps that setting for later plain builds, which would otherwise recompile everything
# (configure with -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF to drop it). ccache, when installed, keeps
# the compiler's work between builds.
# --sanitizers builds only the tests and the programs they run into build-asan/, with
# AddressSanitizer and UndefinedBehaviorSanitizer; -O1 keeps it fast enough to test everything.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
type=RelWithDebInfo
options=()
targets=()
case "${1:-}" in
  --warnings-as-errors) options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON) ;;
  --sanitizers)
    dir=build-asan
    type=Debug
    sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    options+=("-DCMAKE_CXX_FLAGS=-O1 $sanitize" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize")
    targets=(--target all_tests)
    ;;
  "") ;;
  *)
    echo "usage: scripts/build.sh [--warnings-as-errors | --sanitizers]" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
