#!/usr/bin/env bash
# Builds Tallowin and starts the desktop program; arguments are passed on to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/tallowin "$@"
