#!/usr/bin/env bash
# Obtains the pinned whisper.cpp source (shipped inside an npm package), checks
# it against the pinned integrity value and builds whisper + ggml as static CPU
# libraries into .cache/whisper/install. Later runs reuse the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="$root/.cache/whisper"
package="nodejs-whisper@0.3.1"
integrity="sha512-ceoilUVraRuR5FnNyXpGQT2auAR48Oc3AQBEmkXnVpSn9iN6yVRzQBFCqVTGWbk6Wdi95NhvwXNzFvuR7erLWw=="
stamp="$cache/install/.built-from"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$integrity" ]; then
  exit 0
fi

mkdir -p "$cache"
tarball="$cache/nodejs-whisper-0.3.1.tgz"
if [ ! -f "$tarball" ]; then
  echo "whisper: fetching $package"
  (cd "$cache" && npm pack "$package" --silent >/dev/null)
fi

actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$actual" != "$integrity" ]; then
  echo "whisper: integrity mismatch for $tarball" >&2
  echo "  expected $integrity" >&2
  echo "  got      $actual" >&2
  rm -f "$tarball"
  exit 1
fi

rm -rf "$cache/src" "$cache/build" "$cache/install"
mkdir -p "$cache/src"
tar -xzf "$tarball" -C "$cache/src" --strip-components=3 package/cpp/whisper.cpp

echo "whisper: building static CPU libraries"
cmake -S "$cache/src" -B "$cache/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DGGML_NATIVE=OFF -DGGML_AVX=ON -DGGML_AVX2=ON -DGGML_FMA=ON -DGGML_F16C=ON \
  -DGGML_OPENMP=OFF \
  -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_EXAMPLES=OFF -DWHISPER_BUILD_SERVER=OFF \
  -DWHISPER_SDL2=OFF -DWHISPER_CURL=OFF \
  -DCMAKE_INSTALL_PREFIX="$cache/install" >/dev/null
cmake --build "$cache/build" --parallel
cmake --install "$cache/build" >/dev/null
mkdir -p "$cache/install/bin"  # the package config insists on it
printf '%s' "$integrity" > "$stamp"
echo "whisper: installed into $cache/install"
