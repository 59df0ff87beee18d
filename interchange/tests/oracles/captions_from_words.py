# A reference of grouping timed words into caption cues and snapping them to a frame grid, in
# exact fractions. Input: a line "NUM DEN", then one line per word: its segment number, start
# and end as hexadecimal floats and its hex-encoded text ("-" when empty). Output: one line per
# caption: start and end as "numerator denominator" each, then the hex-encoded text.
import math
import sys
from fractions import Fraction

MAX = 2**63 - 1
MAX_CHARS, MAX_SECONDS, MAX_PAUSE = 42, 6.0, 0.7


def larger(a, b):
    if math.isnan(a):
        return b
    if math.isnan(b):
        return a
    return max(a, b)


def whole_microseconds(seconds):
    if math.isnan(seconds) or seconds < 0:
        seconds = 0.0
    if seconds == math.inf:
        return Fraction(MAX)
    scaled = Fraction(seconds * 1000000.0)
    micro = math.floor(scaled + Fraction(1, 2))  # never negative here: halves go up
    return Fraction(min(micro, MAX), 1000000)


def snapped(t, num, den):
    frames = math.floor(t * num / den + Fraction(1, 2))
    return Fraction(min(frames, MAX) * den, num)


lines = sys.stdin.read().split("\n")
num, den = map(int, lines[0].split())
words = []
for line in lines[1:]:
    if not line:
        continue
    _, start, end, text = line.split()
    words.append((float.fromhex(start), float.fromhex(end),
                  "" if text == "-" else bytes.fromhex(text).decode()))

cues, cue = [], None
for start, end, text in words:
    if cue is not None:
        if (len(cue["text"]) + 1 + len(text) > MAX_CHARS or end - cue["start"] > MAX_SECONDS
                or start - cue["end"] > MAX_PAUSE):
            cues.append(cue)
            cue = None
        else:
            cue["text"] += " " + text
            cue["end"] = larger(cue["end"], end)
    if cue is None:
        cue = {"text": text, "start": start, "end": end}
    if text and text[-1] in ".!?\u2026":
        cues.append(cue)
        cue = None
if cue is not None:
    cues.append(cue)

for c in cues:
    start = snapped(whole_microseconds(c["start"]), num, den)
    end = max(snapped(whole_microseconds(c["end"]), num, den), start + Fraction(den, num))
    assert start.numerator <= MAX and end.numerator <= MAX
    text = c["text"].encode().hex() or "-"
    print(start.numerator, start.denominator, end.numerator, end.denominator, text)
