#!/usr/bin/env bash
# Builds whisper.cpp's own command-line transcriber from the same pinned source
# and with the same CPU flags as Scrivo's engine, for comparison only: it lives
# in .cache/whisper/build-cli and is never shipped.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/prepare-whisper.sh"
src="$root/.cache/whisper/src" build="$root/.cache/whisper/build-cli"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DGGML_NATIVE=OFF -DGGML_AVX=ON -DGGML_AVX2=ON -DGGML_FMA=ON -DGGML_F16C=ON -DGGML_OPENMP=OFF \
  -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_EXAMPLES=ON -DWHISPER_BUILD_SERVER=OFF \
  -DWHISPER_SDL2=OFF -DWHISPER_CURL=OFF >/dev/null
cmake --build "$build" --target whisper-cli --parallel >/dev/null
echo "$build/bin/whisper-cli"
