#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test inside the test rig.
#
#   scripts/test.sh                   everything, on a fresh machine too (installs packages)
#   scripts/test.sh --no-setup [ARGS] skips package installation and test-data preparation
#                                     (for a machine that has run the full command once);
#                                     still builds, then runs ctest with ARGS, for example
#                                     `scripts/test.sh --no-setup -L sqlite` or `-R Paste`
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
setup=1
if [ "${1:-}" = "--no-setup" ]; then
  setup=0
  shift
fi
if [ "$setup" = 1 ]; then
  "$root/scripts/setup.sh" --tests
  "$root/scripts/prepare-test-data.sh"
fi
"$root/scripts/build-whisper-server.sh" >/dev/null # the remote transcription tests run it
"$root/scripts/build.sh" -DSCRIVO_BUILD_TESTS=ON -DSCRIVO_BUILD_BENCHMARKS=ON
cd "$root/build"
"$root/scripts/test-rig.sh" ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
