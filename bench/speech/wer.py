#!/usr/bin/python3
"""Word error rates of the streaming benchmark's outputs.

Usage: wer.py [RESULTS DIR]   (default .cache/bench-dictations/results)

Reads <name>.txt (what was said) from the dictations folder and, from the
results folder, <name>.<kind>.<run>.txt for each kind (stream, oneshot, cli).
Prints the error rate per kind and set (short, long, flow, answer), over all
runs, and each run on its own so that a fault that comes and goes shows; and
lists the non-speech clips for which anything came out.
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

root = Path(__file__).resolve().parents[2]
audio = root / ".cache" / "bench-dictations"
results = Path(sys.argv[1]) if len(sys.argv) > 1 else audio / "results"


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


errors = defaultdict(lambda: [0, 0])  # (kind, set, run) -> [errors, words]
spoken = []
for out in sorted(results.glob("*.*.*.txt")):
    name, kind, run, _ = out.name.split(".")
    reference = words((audio / f"{name}.txt").read_text())
    hypothesis = words(out.read_text())
    group = name.split("-")[0]
    if group == "noise":
        if hypothesis:
            spoken.append(f"{name} ({kind}): {' '.join(hypothesis)}")
        continue
    if group == "hold":
        group = "hold-" + name.split("-")[-1]
    for key in [(kind, group, run), (kind, group, "all"), (kind, "overall", run), (kind, "overall", "all")]:
        errors[key][0] += distance(reference, hypothesis)
        errors[key][1] += len(reference)

kinds = sorted({k for k, _, _ in errors})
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
print("non-speech clips with output:", "none" if not spoken else "")
for line in spoken:
    print("  " + line)
