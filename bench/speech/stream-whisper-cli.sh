#!/usr/bin/env bash
# whisper.cpp's own whisper-cli with its defaults (base model, English) on the
# streaming benchmark's dictations, its text written as <name>.cli.<run>.txt
# next to streaming_bench's base texts (results/base), for bench/speech/wer.py;
# a dictation's earlier cli texts are removed first.
# Usage: stream-whisper-cli.sh [runs] [prefix...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runs="${1:-1}"; shift || true
prefixes=("$@"); [ "${#prefixes[@]}" -gt 0 ] || prefixes=("")
cli="$("$here/build-whisper-cli.sh" | tail -1)"
model="$root/.cache/test-data/ggml-base.bin"
[ -f "$model" ] || "$root/scripts/prepare-test-data.sh" base
audio="$root/.cache/bench-dictations" out="$root/.cache/bench-dictations/results/base"
mkdir -p "$out"
for wav in "$audio"/*.wav; do
  name="$(basename "$wav" .wav)"
  match=0
  for p in "${prefixes[@]}"; do [[ "$name" == "$p"* ]] && match=1; done
  [ "$match" = 1 ] || continue
  rm -f "$out/$name".cli.*.txt
  for ((run = 1; run <= runs; run++)); do
    "$cli" -m "$model" -f "$wav" -l en -nt -np 2>/dev/null | tr '\n' ' ' > "$out/$name.cli.$run.txt"
  done
done
