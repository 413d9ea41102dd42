#!/usr/bin/env bash
# Sets up the machine, builds Scrivo and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# Only what running needs: no test tooling, no tests or benchmarks built.
"$root/scripts/build.sh" -DSCRIVO_BUILD_TESTS=OFF -DSCRIVO_BUILD_BENCHMARKS=OFF
exec "$root/build/bin/scrivo"
