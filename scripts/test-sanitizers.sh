#!/usr/bin/env bash
# Builds Scrivo with a sanitizer into build-<kind>/ and runs every suite but
# the packaging check and the whole-app end-to-end runs (too slow under the
# sanitizer on a small machine) inside the test rig.
# Usage: scripts/test-sanitizers.sh [thread|address]
# Debian's Qt is not built with ThreadSanitizer: tests/sanitizers/tsan-qt.supp
# hides what that makes it report about Qt's own locks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:-thread}"
"$root/scripts/setup.sh" --tests
"$root/scripts/prepare-test-data.sh"
cmake -S "$root" -B "$root/build-$kind" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSCRIVO_SANITIZERS="$kind" \
  -DSCRIVO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-$kind" --parallel
# die_after_fork=0: the tests start helper processes (espeak-ng, sox, whisper
# loads in a child) from threaded processes.
export TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan-qt.supp halt_on_error=1 die_after_fork=0 second_deadlock_stack=1"
export ASAN_OPTIONS="detect_leaks=0"
cd "$root/build-$kind"
"$root/scripts/test-rig.sh" ctest --output-on-failure --timeout 900 -j "$(nproc)" -LE "packaging|e2e|doctor|desktops"
