#!/usr/bin/python3
"""Word error rates of the streaming benchmark's outputs.

Usage: wer.py [--files] [RESULTS DIR]   (default .cache/bench-dictations/results/base)

Reads <name>.txt (what was said) from the dictations folder and, from the
results folder, <name>.<kind>.<run>.txt for each kind (stream, oneshot, cli).
Prints the error rate per kind and set (short, long, flow, answer), over all
runs, and each run on its own so that a fault that comes and goes shows; and
lists doubled text (a run of three words heard more often than it was said)
and the non-speech clips for which anything came out. --files adds the rate
of each dictation. Only dictations that every kind has are counted, with the
same runs, so a left-over file of another run cannot tilt a comparison.
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

root = Path(__file__).resolve().parents[2]
audio = root / ".cache" / "bench-dictations"
args = sys.argv[1:]
per_file = "--files" in args
args = [a for a in args if a != "--files"]
results = Path(args[0]) if args else audio / "results" / "base"


def words(text):
    return re.sub(r"[^a-z0-9' ]", " ", text.lower().replace("-", " ")).split()


def distance(ref, hyp):
    row = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, row[0] = row[0], i
        for j, h in enumerate(hyp, 1):
            cur = min(row[j] + 1, row[j - 1] + 1, prev + (r != h))
            prev, row[j] = row[j], cur
    return row[len(hyp)]


outputs = defaultdict(dict)  # name -> {(kind, run): path}
for out in sorted(results.glob("*.*.*.txt")):
    name, kind, run, _ = out.name.split(".")
    outputs[name][(kind, run)] = out
kinds = sorted({k for found in outputs.values() for k, _ in found})
runs_of = lambda found, kind: sorted(r for k, r in found if k == kind)
complete = {n: f for n, f in outputs.items() if all(runs_of(f, k) == runs_of(f, kinds[0]) and runs_of(f, k) for k in kinds)}
for name in sorted(set(outputs) - set(complete)):
    print(f"left out (not every kind has the same runs): {name}")

def doubled(reference, hypothesis, n=3):
    """Runs of n words that were said, heard more often than they were said."""
    def counts(ws):
        c = defaultdict(int)
        for i in range(len(ws) - n + 1):
            c[tuple(ws[i:i + n])] += 1
        return c
    said = counts(reference)
    return sorted(" ".join(g) for g, k in counts(hypothesis).items() if k > said.get(g, 0) >= 1)


errors = defaultdict(lambda: [0, 0])  # (kind, set, run) -> [errors, words]
repeats = []
by_file = defaultdict(lambda: [0, 0])  # (name, kind) -> [errors, words]
spoken = []
for name, found in sorted(complete.items()):
    reference = words((audio / f"{name}.txt").read_text())
    group = name.split("-")[0]
    if group == "hold":
        group = "hold-" + name.split("-")[-1]
    for (kind, run), path in sorted(found.items()):
        hypothesis = words(path.read_text())
        if group == "noise":
            if hypothesis:
                spoken.append(f"{name} ({kind} {run}): {' '.join(hypothesis)}")
            continue
        wrong = distance(reference, hypothesis)
        if doubled(reference, hypothesis):
            repeats.append(f"{name} ({kind} {run}): " + "; ".join(doubled(reference, hypothesis)))
        for key in [(kind, group, run), (kind, group, "all"), (kind, "overall", run), (kind, "overall", "all")]:
            errors[key][0] += wrong
            errors[key][1] += len(reference)
        by_file[(name, kind)][0] += wrong
        by_file[(name, kind)][1] += len(reference)

groups = sorted({g for _, g, _ in errors})
print(f"{'set':<12}" + "".join(f"{k:>24}" for k in kinds))
for group in groups:
    cells = []
    for kind in kinds:
        total = errors.get((kind, group, "all"))
        runs = sorted(r for k, g, r in errors if k == kind and g == group and r != "all")
        per_run = "/".join(f"{errors[(kind, group, r)][0] / max(1, errors[(kind, group, r)][1]):.3f}" for r in runs)
        cells.append(f"{total[0] / max(1, total[1]):.3f} ({per_run})" if total else "-")
    print(f"{group:<12}" + "".join(f"{c:>24}" for c in cells))
if per_file:
    print()
    print(f"{'dictation':<20}" + "".join(f"{k:>10}" for k in kinds))
    for name in sorted({n for n, _ in by_file}):
        cells = [by_file.get((name, k)) for k in kinds]
        print(f"{name:<20}" + "".join(f"{c[0] / max(1, c[1]):>10.3f}" if c else f"{'-':>10}" for c in cells))
print("doubled text (three words or more heard more often than said):", "none" if not repeats else "")
for line in repeats:
    print("  " + line)
print("non-speech clips with output:", "none" if not spoken else "")
for line in spoken:
    print("  " + line)
