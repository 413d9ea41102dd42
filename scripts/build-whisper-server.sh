#!/usr/bin/env bash
# Builds whisper.cpp's own HTTP server (the whisper-server target only) from
# the pinned source, with the same CPU flags as Scrivo's engine, into
# .cache/whisper/build-server. The tests and the remote benchmark run it on
# 127.0.0.1; it is never shipped. Prints the binary's path. Later runs reuse it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/prepare-whisper.sh"
src="$root/.cache/whisper/src" build="$root/.cache/whisper/build-server"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "${launcher[@]}" \
  -DGGML_NATIVE=OFF -DGGML_AVX=ON -DGGML_AVX2=ON -DGGML_FMA=ON -DGGML_F16C=ON -DGGML_OPENMP=OFF \
  -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_EXAMPLES=ON -DWHISPER_BUILD_SERVER=ON \
  -DWHISPER_SDL2=OFF -DWHISPER_CURL=OFF >/dev/null
cmake --build "$build" --target whisper-server --parallel >/dev/null
echo "$build/bin/whisper-server"
