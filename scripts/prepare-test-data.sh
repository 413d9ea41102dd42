#!/usr/bin/env bash
# Prepares cached test data outside git (.cache/test-data). Safe to run again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$root/.cache/test-data"
