#!/usr/bin/env bash
# Builds Scrivo's Debian package: build-package/scrivo_<version>_<arch>.deb,
# installable with `sudo apt-get install ./build-package/scrivo_*.deb`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# Packages carry the Vulkan module for GPUs (a quarter of an hour of shader compiling, once).
"$root/scripts/prepare-whisper.sh" --vulkan
cmake -S "$root" -B "$root/build-package" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSCRIVO_BUILD_TESTS=OFF -DSCRIVO_BUILD_BENCHMARKS=OFF -DSCRIVO_VULKAN=ON >/dev/null
cmake --build "$root/build-package" --parallel
(cd "$root/build-package" && cpack -G DEB)
ls "$root"/build-package/scrivo_*.deb
