#!/usr/bin/env bash
# Writes the benchmark utterances of 2, 5, 10 and 20 s (16 kHz mono 16-bit WAV,
# espeak-ng en-us, padded with silence to the exact length) into
# .cache/bench-audio, for latency_bench and the whisper-cli comparison.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/.cache/bench-audio"
mkdir -p "$out"
declare -A text=(
  [2]="Please send it today."
  [5]="The meeting moved to Thursday afternoon, so I will call you then."
  [10]="I will be a little late because the train stopped outside the station for a while. Please start without me and keep a seat."
  [20]="Our quarterly review showed that most customers found the new settings page easier to use, although several people asked for clearer labels on the privacy options. We plan to test three different wordings next month and keep the best one."
)
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for seconds in 2 5 10 20; do
  target="$out/utterance-${seconds}s.wav"
  [ -f "$target" ] && continue
  espeak-ng -v en-us -w "$tmp/raw.wav" "${text[$seconds]}"
  sox "$tmp/raw.wav" -r 16000 -c 1 -b 16 -e signed-integer "$tmp/16k.wav"
  spoken=$(soxi -D "$tmp/16k.wav")
  if awk -v s="$spoken" -v t="$seconds" 'BEGIN { exit !(s > t) }'; then
    echo "make-utterances: the ${seconds} s text takes ${spoken} s" >&2
    exit 1
  fi
  sox "$tmp/16k.wav" "$target" pad 0 "$(awk -v s="$spoken" -v t="$seconds" 'BEGIN { print t - s }')"
done
printf '%s\n' "$out"/utterance-*.wav
