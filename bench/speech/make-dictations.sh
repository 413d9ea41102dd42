#!/usr/bin/env bash
# Writes the streaming benchmark's dictations into .cache/bench-dictations:
# 16 kHz mono WAV files with the words spoken in a .txt next to each.
#   short-NN      20 dictations of 1-25 s: 1-4 sentences, 1-1.5 s pauses
#   long-NN       8 of 45-120 s: sentences with natural 1-2 s pauses
#   flow-NN       4 of 45-120 s: the same kind of text spoken without pauses
#   hold-Ns-pauses / hold-Ns-flow   5, 15, 30, 60 and 120 s for release -> text
#   answer-NN     one-word answers ("Yes.", "Thank you.", ...)
#   noise-NAME    no speech: silence, room noise, breathing, music, clicks, hum
# Several espeak-ng voices and speeds. Safe to run again; existing files stay,
# except a dictation without words (an older version made such a short-00).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/.cache/bench-dictations"
mkdir -p "$out"
for txt in "$out"/short-*.txt "$out"/long-*.txt "$out"/flow-*.txt "$out"/hold-*.txt; do
  [ -f "$txt" ] && ! grep -q "[[:alpha:]]" "$txt" && rm -f "$txt" "${txt%.txt}.wav"
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

sentences=(
  "Please send the quarterly report to the finance team before Friday."
  "The train was late again this morning, so I missed the first meeting."
  "Could you book a table for four people at seven thirty tonight?"
  "We decided to move the product launch to the second week of March."
  "My sister is visiting next weekend and wants to see the old harbour."
  "Remember to buy milk, bread, eggs and a bag of coffee beans."
  "The new settings page is much easier to use than the old one."
  "I think we should ask the customers what they really need first."
  "The printer on the third floor has been broken for two days."
  "Let us meet at the coffee shop near the station at noon."
  "Our team finished the migration without any downtime last night."
  "The doctor said I should rest for a week and drink plenty of water."
  "Thank you for your quick answer and for the detailed explanation."
  "The weather forecast says it will rain all afternoon tomorrow."
  "I would like to change my flight to an earlier departure time."
  "The children painted the fence in the garden bright yellow."
  "Please remind me to call the bank about the new credit card."
  "We need three more volunteers for the charity run in June."
  "The library closes early on Saturdays during the summer months."
  "I have attached the signed contract and the updated invoice."
  "The museum has a new exhibition about ancient maps and travel."
  "Can you check whether the server logs show any errors since Monday?"
  "She plays the piano every evening after dinner for an hour."
  "The meeting notes are in the shared folder under this week."
  "We should plant the tomatoes once the nights are warmer."
  "The hotel room had a lovely view over the mountains and the lake."
  "Please keep the noise down, the baby has just fallen asleep."
  "Our neighbours are moving to another city at the end of the year."
  "The software update fixed the crash but the battery still drains."
  "I will be working from home on Thursday and Friday this week."
)
voices=(en-us en-gb en-us+f3 en-gb-scotland en-us+m3 en)
speeds=(150 165 175 185)
n=${#sentences[@]}

say() { # say <wav> <voice> <speed> <text>
  espeak-ng -v "$2" -s "$3" -w "$tmp/raw.wav" "$4"
  sox "$tmp/raw.wav" -r 16000 -c 1 -b 16 -e signed-integer "$1"
}
silence() { sox -n -r 16000 -c 1 -b 16 -e signed-integer "$1" trim 0 "$2"; }

# make <name> <voice> <speed> <target seconds> <pause min> <pause max> <first sentence> [last pause]
# Sentences (each its own file) joined by pauses until the target length.
make() {
  local name="$1" voice="$2" speed="$3" target="$4" pmin="$5" pmax="$6" i="$7" last="${8:-}"
  [ -f "$out/$name.wav" ] && return 0
  local parts=() text="" total=0 k=0
  silence "$tmp/lead.wav" 0.3
  parts+=("$tmp/lead.wav")
  # At least one sentence, however short the target.
  while [ "$k" -eq 0 ] || awk -v t="$total" -v g="$target" 'BEGIN { exit !(t < g - 2) }'; do
    local s="${sentences[$(( (i + k) % n ))]}"
    say "$tmp/s$k.wav" "$voice" "$speed" "$s"
    local len; len=$(soxi -D "$tmp/s$k.wav")
    if [ "$k" -gt 0 ] && awk -v t="$total" -v l="$len" -v g="$target" 'BEGIN { exit !(t + l > g + 1) }'; then break; fi
    parts+=("$tmp/s$k.wav")
    text="$text $s"
    total=$(awk -v t="$total" -v l="$len" 'BEGIN { print t + l }')
    local pause; pause=$(awk -v a="$pmin" -v b="$pmax" -v k="$k" 'BEGIN { srand(k + 7); print a + (b - a) * rand() }')
    silence "$tmp/p$k.wav" "$pause"
    parts+=("$tmp/p$k.wav")
    total=$(awk -v t="$total" -v p="$pause" 'BEGIN { print t + p }')
    k=$((k + 1))
  done
  if [ -n "$last" ]; then
    silence "$tmp/last.wav" "$last"
    parts[${#parts[@]}-1]="$tmp/last.wav"
  fi
  sox "${parts[@]}" "$out/$name.wav"
  echo "${text# }" > "$out/$name.txt"
}

# flow <name> <voice> <speed> <target seconds> <first sentence>: one breath, commas between sentences.
flow() {
  local name="$1" voice="$2" speed="$3" target="$4" i="$5"
  [ -f "$out/$name.wav" ] && return 0
  local text="" k=0 words=""
  while :; do
    local s="${sentences[$(( (i + k) % n ))]}"
    words="$words ${s%.}"
    say "$tmp/flow.wav" "$voice" "$speed" "$words"
    awk -v t="$(soxi -D "$tmp/flow.wav")" -v g="$target" 'BEGIN { exit !(t >= g - 3) }' && break
    k=$((k + 1))
  done
  silence "$tmp/lead.wav" 0.3
  sox "$tmp/lead.wav" "$tmp/flow.wav" "$out/$name.wav"
  echo "${words# }" > "$out/$name.txt"
}

for j in $(seq 0 19); do
  make "$(printf 'short-%02d' "$j")" "${voices[$((j % 6))]}" "${speeds[$((j % 4))]}" "$(( 2 + (j * 23) / 19 ))" 1.0 1.5 "$j"
done
for j in $(seq 0 7); do
  make "$(printf 'long-%02d' "$j")" "${voices[$((j % 6))]}" "${speeds[$((j % 4))]}" "$(( 45 + j * 11 ))" 1.0 2.0 "$((j * 3))"
done
for j in $(seq 0 3); do
  flow "$(printf 'flow-%02d' "$j")" "${voices[$((j % 6))]}" "${speeds[$((j % 4))]}" "$(( 45 + j * 25 ))" "$((j * 5))"
done
# A hold ends 0.3 s after its last sentence (espeak's own quiet ending comes on
# top: about 0.6 s in all), as a person lets go: a longer last pause would close
# the last stretch before the release and flatter release -> text.
[ -f "$out/.holds-end-after-0.3s" ] || { rm -f "$out"/hold-*s-pauses.*; touch "$out/.holds-end-after-0.3s"; }
for seconds in 5 15 30 60 120; do
  make "hold-${seconds}s-pauses" en-us 170 "$seconds" 1.0 2.0 3 0.3
  flow "hold-${seconds}s-flow" en-us 170 "$seconds" 3
done
answers=("Yes." "No." "Thank you." "Okay." "Sure." "Thanks.")
for j in "${!answers[@]}"; do
  name="$(printf 'answer-%02d' "$j")"
  [ -f "$out/$name.wav" ] && continue
  say "$tmp/a.wav" "${voices[$((j % 6))]}" 170 "${answers[$j]}"
  silence "$tmp/lead.wav" 0.5
  sox "$tmp/lead.wav" "$tmp/a.wav" "$tmp/lead.wav" "$out/$name.wav"
  echo "${answers[$j]}" > "$out/$name.txt"
done
noise() { # noise <name> <sox synth arguments...>
  [ -f "$out/noise-$1.wav" ] && return 0
  local name="$1"; shift
  sox -n -r 16000 -c 1 -b 16 -e signed-integer "$out/noise-$name.wav" "$@"
  : > "$out/noise-$name.txt"
}
noise silence trim 0 4
noise room synth 4 pinknoise vol 0.02
noise hum synth 4 sine 50 sine 100 vol 0.1
noise music synth 4 pluck C4 pluck E4 pluck G4 vol 0.4 tremolo 3 60 repeat 1
noise clicks synth 0.01 square 2000 pad 0 0.49 repeat 7 vol 0.6
noise breathing synth 4 brownnoise vol 0.3 tremolo 0.3 100 sinc 200-2000
noise wind synth 4 brownnoise vol 0.5 lowpass 400
ls "$out" | wc -l
