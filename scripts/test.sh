#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test inside the test rig.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --tests
"$root/scripts/prepare-test-data.sh"
"$root/scripts/build-whisper-server.sh" >/dev/null # the remote transcription tests run it
"$root/scripts/build.sh" -DSCRIVO_BUILD_TESTS=ON -DSCRIVO_BUILD_BENCHMARKS=ON
cd "$root/build"
"$root/scripts/test-rig.sh" ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
