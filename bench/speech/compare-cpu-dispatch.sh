#!/usr/bin/env bash
# The CPU modules chosen at run time against the fixed AVX2 build Scrivo used
# before, on this machine: the same driver (cpu-dispatch-driver.cpp) linked
# both ways, the base model on the JFK sample, taking turns, each the minimum
# of several runs; with perf, also the instructions of a one-thread run.
# Usage: compare-cpu-dispatch.sh [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
rounds="${1:-3}"
"$root/bench/speech/build-whisper-cli.sh" >/dev/null # the static AVX2 libraries
cache="$root/.cache/whisper" out="$root/.cache/cpu-dispatch"
mkdir -p "$out"
src="$root/bench/speech/cpu-dispatch-driver.cpp"
inc="-I$cache/src/include -I$cache/src/ggml/include"
g++ -O2 -std=c++17 $inc "$src" -o "$out/fixed" \
  "$cache/build-cli/src/libwhisper.a" "$cache/build-cli/ggml/src/libggml.a" \
  "$cache/build-cli/ggml/src/libggml-cpu.a" "$cache/build-cli/ggml/src/libggml-base.a" -lpthread -ldl
g++ -O2 -std=c++17 -DDISPATCH $inc "$src" -o "$out/dispatched" -L"$cache/install/lib" -Wl,-rpath,"$cache/install/lib" \
  -lwhisper -lggml -lggml-base
model="$root/.cache/test-data/ggml-base.bin" wav="$root/.cache/test-data/jfk.wav" modules="$cache/install/bin"
for threads in 1 4; do
  for round in $(seq "$rounds"); do
    echo "threads $threads round $round: fixed AVX2 $("$out/fixed" "$model" "$wav" "$threads" 3 | cut -d' ' -f1,2)," \
         "dispatched $("$out/dispatched" "$model" "$wav" "$threads" 3 "$modules" | cut -d' ' -f1,2)"
  done
done
if command -v perf >/dev/null 2>&1; then
  for side in fixed dispatched; do
    count="$(perf stat -x, -e instructions:u "$out/$side" "$model" "$wav" 1 1 "$modules" 2>&1 >/dev/null | grep instructions | cut -d, -f1)"
    echo "$side: $count instructions (one thread, one run)"
  done
fi
