"""Moves word edges onto the level envelope, as an independent reference.

word_edges_reference.py SAMPLES.f32 WORDS.json: SAMPLES holds 32-bit float samples at 16 kHz,
WORDS a list of segments, each a list of [start, end] word pairs. Prints the moved words and
segment edges, one line each: "S start end" for a segment, then "W start end" for each of its
words, numbers in Python's round-trip form.
"""

import json
import math
import sys

import numpy as np


def main():
    samples = np.fromfile(sys.argv[1], dtype="<f4")
    with open(sys.argv[2]) as f:
        segments = [[list(w) for w in seg] for seg in json.load(f)]
    block = 160
    n_blocks = (len(samples) + block - 1) // block
    levels = np.empty(n_blocks, np.float32)
    for b in range(n_blocks):
        part = samples[b * block:(b + 1) * block]
        squares = part * part
        total = np.float32(0)
        for v in squares:
            total = np.float32(total + v)
        levels[b] = np.sqrt(np.float32(total / np.float32(len(part))))
    peak = levels.max() if n_blocks else np.float32(0)
    if peak > 0:
        threshold = max(np.float32(0.05) * peak, np.float32(0.002))
        duration = n_blocks * 0.01
        starts = [w[0] for seg in segments for w in seg]
        index = 0

        def loud(b):
            return 0 <= b < n_blocks and levels[b] >= threshold

        for seg in segments:
            for w in seg:
                start, end = w
                next_start = starts[index + 1] if index + 1 < len(starts) else duration
                index += 1
                i0 = max(0, math.floor(start / 0.01))
                i1 = max(0, math.floor(end / 0.01))
                for b in range(i0, max(i0 + 1, i1)):
                    if loud(b):
                        start = min(end, max(start, b * 0.01))
                        break
                limit = min(next_start, end + 1.0)
                b = i1
                t = b * 0.01
                while loud(b) and t < limit:
                    b += 1
                    t = b * 0.01
                end = max(end, min(t, limit))
                w[0], w[1] = start, end
    for seg in segments:
        print(f"S {seg[0][0]!r} {seg[-1][1]!r}")
        for start, end in seg:
            print(f"W {start!r} {end!r}")


if __name__ == "__main__":
    main()
