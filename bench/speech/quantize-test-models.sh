#!/usr/bin/env bash
# Quantizes the converted test models (scripts/prepare-test-data.sh base) to
# q8_0 and q5_1 with whisper.cpp's own `quantize` tool (whisper-quantize), built apart from the
# same pinned source (.cache/whisper/build-cli, never shipped), into
# .cache/test-data/ggml-{tiny,base}-{q8_0,q5_1}.bin for model_quality_bench.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/bench/speech/build-whisper-cli.sh" >/dev/null
build="$root/.cache/whisper/build-cli"
cmake --build "$build" --target whisper-quantize --parallel >/dev/null
data="$root/.cache/test-data"
for size in tiny base; do
  [ -f "$data/ggml-$size.bin" ] || { echo "quantize: missing $data/ggml-$size.bin" >&2; exit 1; }
  for type in q8_0 q5_1; do
    out="$data/ggml-$size-$type.bin"
    [ -f "$out" ] || "$build/bin/whisper-quantize" "$data/ggml-$size.bin" "$out" "$type" >/dev/null 2>&1
    echo "$out"
  done
done
