"""Checks snapping against a brute-force search over exact fractions.

Each input line is a JSON object: zoom (float), t, playhead, clips [[id, start, end, excluded]],
markers, range ([start, end] or null) and the snapped result (null when nothing snapped), times
as "N/D". Prints every case whose result differs from the model and exits 1 when any does."""

import json
import sys
from fractions import Fraction
from math import floor, isfinite


def time(text):
    num, _, den = text.partition("/")
    return Fraction(int(num), int(den or 1))


def threshold(zoom):
    reach = 8 / zoom
    if not isfinite(reach):
        return Fraction(2**63 - 1) if reach > 0 else Fraction(0)
    micro = Fraction(reach) * 1_000_000
    whole = floor(abs(micro) + Fraction(1, 2))
    return Fraction(whole if micro >= 0 else -whole, 1_000_000)


bad = 0
for line in sys.stdin:
    case = json.loads(line)
    t = time(case["t"])
    points = [time(case["playhead"]), Fraction(0)]
    for _, start, end, excluded in case["clips"]:
        if not excluded:
            points += [time(start), time(end)]
    points += [time(m) for m in case["markers"]]
    if case["range"]:
        points += [time(p) for p in case["range"]]
    reach = threshold(case["zoom"])
    near = [(abs(p - t), p) for p in set(points) if abs(p - t) <= reach]
    want = min(near)[1] if near else None
    got = time(case["snapped"]) if case["snapped"] is not None else None
    if got != want:
        bad += 1
        print(line.strip(), "model:", want)
sys.exit(1 if bad else 0)
