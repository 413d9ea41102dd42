#!/usr/bin/python3
"""Where streaming loses words that one-shot transcription gets right.

Usage: wer-diff.py [--show] [RESULTS DIR] [PREFIX...]
       (default .cache/bench-dictations/results/base, prefixes short long)

For every dictation with a stream and a oneshot text of the same run, aligns
both with what was said and lists the words streaming got wrong where one-shot
got them right (and the other way round). Each such error is placed by where it
falls in the dictation: anywhere in the first sentence (heard without what
came before) or the last (heard last), the first or last word of another
sentence (a stretch boundary: the dictations pause between sentences), or
inside another sentence.
Prints counts per place and per kind (lost, added, changed word, and changes
that are only a split or joined word such as "work out" / "workout").
--show prints each error with its sentence.
"""
import re
import sys
from collections import Counter, defaultdict
from pathlib import Path

root = Path(__file__).resolve().parents[2]
audio = root / ".cache" / "bench-dictations"
args = sys.argv[1:]
show = "--show" in args
args = [a for a in args if a != "--show"]
results = Path(args[0]) if args and "/" in args[0] else audio / "results" / "base"
prefixes = [a for a in args if "/" not in a] or ["short", "long"]


def words(text):
    return re.sub(r"[^a-z0-9' ]", " ", text.lower().replace("-", " ")).split()


def align(ref, hyp):
    """Per reference word: ('ok'|'sub'|'del', heard word); plus insertions
    as (reference position, word)."""
    n, m = len(ref), len(hyp)
    d = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        d[i][0] = i
    for j in range(m + 1):
        d[0][j] = j
    for i in range(1, n + 1):
        for j in range(1, m + 1):
            d[i][j] = min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (ref[i - 1] != hyp[j - 1]))
    per_ref = [None] * n
    inserted = []
    i, j = n, m
    while i > 0 or j > 0:
        if i > 0 and j > 0 and d[i][j] == d[i - 1][j - 1] + (ref[i - 1] != hyp[j - 1]):
            per_ref[i - 1] = ("ok" if ref[i - 1] == hyp[j - 1] else "sub", hyp[j - 1])
            i, j = i - 1, j - 1
        elif i > 0 and d[i][j] == d[i - 1][j] + 1:
            per_ref[i - 1] = ("del", "")
            i -= 1
        else:
            inserted.append((i, hyp[j - 1]))
            j -= 1
    return per_ref, inserted, d[n][m]


def sentences_of(text):
    """Index of the sentence of each reference word, and each sentence's words."""
    index, spans = [], []
    for k, sentence in enumerate(re.split(r"(?<=[.?!])\s+", text.strip())):
        ws = words(sentence)
        spans.append(ws)
        index += [k] * len(ws)
    return index, spans


def place(pos, sentence_of, count):
    k = sentence_of[min(pos, len(sentence_of) - 1)]
    last = sentence_of[-1]
    if k == last:
        return "last sentence"
    if k == 0:
        return "first sentence"
    first_word = pos == 0 or sentence_of[pos - 1] != k
    last_word = pos == len(sentence_of) - 1 or sentence_of[pos + 1] != k
    if first_word or last_word or pos >= len(sentence_of):
        return "sentence edge"
    return "inside a sentence"


def errors_of(per_ref, inserted):
    out = {}
    for pos, (op, heard) in enumerate(per_ref):
        if op != "ok":
            out[("ref", pos)] = (op, heard)
    for pos, word in inserted:
        out[("ins", pos, word)] = ("ins", word)
    return out


places = defaultdict(Counter)  # direction -> place -> count
kinds = defaultdict(Counter)
totals = Counter()
lines = []
for said in sorted(audio.glob("*.txt")):
    name = said.stem
    if not any(name.startswith(p) for p in prefixes):
        continue
    text = said.read_text()
    ref = words(text)
    sentence_of, _ = sentences_of(text)
    for stream in sorted(results.glob(f"{name}.stream.*.txt")):
        run = stream.name.split(".")[2]
        oneshot = results / f"{name}.oneshot.{run}.txt"
        if not oneshot.exists():
            continue
        hyp = {k: words(p.read_text()) for k, p in (("stream", stream), ("oneshot", oneshot))}
        errs = {}
        for kind, h in hyp.items():
            per_ref, inserted, dist = align(ref, h)
            totals[kind] += dist
            errs[kind] = errors_of(per_ref, inserted)
        totals["words"] += len(ref)
        for worse, better in (("stream", "oneshot"), ("oneshot", "stream")):
            for key, (op, heard) in errs[worse].items():
                if key in errs[better] and errs[better][key] == (op, heard):
                    continue
                pos = key[1]
                where = place(pos, sentence_of, len(ref))
                said_word = ref[pos] if key[0] == "ref" and pos < len(ref) else ""
                kind = {"del": "lost", "ins": "added", "sub": "changed"}[op]
                if op == "sub" and (said_word.startswith(heard) or heard.startswith(said_word)):
                    kind = "changed (split/joined)"
                places[worse][where] += 1
                kinds[worse][kind] += 1
                lines.append(f"{name}.{run} {worse} only: {kind} {said_word!r}->{heard!r} ({where})")

print(f"words said {totals['words']}, errors: stream {totals['stream']}, one-shot {totals['oneshot']}")
for direction in ("stream", "oneshot"):
    print(f"\nerrors only {direction} makes:")
    for where, n in places[direction].most_common():
        print(f"  {n:4d}  {where}")
    for kind, n in kinds[direction].most_common():
        print(f"  {n:4d}  {kind}")
if show:
    print()
    print("\n".join(lines))
