#!/usr/bin/env bash
# Configures and builds Scrivo into build/ (the app lands at build/bin/scrivo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$root/build" --parallel
