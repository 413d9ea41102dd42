#!/usr/bin/env bash
# Saves every window the UI tests open as PNGs, for a look: in the light
# palette, a dark one and at twice the scale (one folder each); in each, the
# German walk (locale_tests) adds its windows in German as de-*.png.
# Usage: scripts/screenshots.sh [folder]   (default build/screenshots; needs a
# build with -DSCRIVO_BUILD_TESTS=ON). Test failures are reported, not fatal:
# at twice the scale a click may miss, but the pictures are still taken.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/screenshots}")"

shoot() {
  local name=$1
  shift
  rm -rf "${out:?}/$name"
  mkdir -p "$out/$name"
  if ! (cd "$root/build" && env SCRIVO_SCREENSHOTS="$out/$name" "$@" \
        "$root/scripts/test-rig.sh" ctest -L ui -j 4 >"$out/$name.log" 2>&1); then
    echo "screenshots: some UI tests failed in the $name run (see $out/$name.log)"
  fi
  echo "screenshots: $(find "$out/$name" -name '*.png' | wc -l) in $out/$name"
}

shoot light
shoot dark SCRIVO_SCREENSHOT_PALETTE=dark
shoot scale2 QT_SCALE_FACTOR=2
