"""Checks frame snapping, frame steps and the timecode entry against exact fractions.

Each input line: rate_num rate_den drop t n snapped stepped text entry, times as N/D. Prints
every line whose results differ from the model and exits 1 when any does."""

import sys
from fractions import Fraction
from math import floor


def time(text):
    num, _, den = text.partition("/")
    return Fraction(int(num), int(den or 1))


def nearest_frame(t, rate):
    return floor(t * rate + Fraction(1, 2))


def timebase(rate):
    return max(1, min(floor(rate + Fraction(1, 2)), 2**32 - 1))


def timecode(frames, num, den, drop):
    base = timebase(Fraction(num, den))
    dropping = drop and den == 1001 and num % 30000 == 0
    sign = "-" if frames < 0 else ""
    f = abs(frames)
    if dropping:
        skipped = 2 * (base // 30)
        minute = base * 60
        ten_minutes = base * 600 - 9 * skipped
        tens, rest = divmod(f, ten_minutes)
        extra = 0 if rest < minute else skipped * ((rest - minute) // (minute - skipped) + 1)
        f += tens * 9 * skipped + extra
    seconds = f // base
    return "%s%02d:%02d:%02d%s%02d" % (
        sign, seconds // 3600, seconds // 60 % 60, seconds % 60, ";" if dropping else ":",
        f % base)


bad = 0
for line in sys.stdin:
    num, den, drop, t, n, snapped, stepped, text, entry = line.split()
    num, den, drop, n = int(num), int(den), drop == "1", int(n)
    rate = Fraction(num, den)
    t = time(t)
    frame = nearest_frame(max(t, 0), rate)
    want_snapped = frame / rate
    want_stepped = max(nearest_frame(t, rate) + n, 0) / rate
    held = floor(t * rate)
    want_text = timecode(held, num, den, drop)
    want_entry = max(held, 0) / rate
    got = (time(snapped), time(stepped), text, time(entry))
    want = (want_snapped, want_stepped, want_text, want_entry)
    if got != want:
        bad += 1
        print(line.strip(), "model:", *want)
sys.exit(1 if bad else 0)
