"""The bars of a timeline clip's waveform, computed on their own from the drawing rule.

Usage: waveform_reference.py PEAKS_DIR CLIPS_JSON

PEAKS_DIR holds level0.bin ... level2.bin (int16 min, max pairs, channel after channel, every
channel as long) and meta.json {"rate", "steps", "channels"}. CLIPS_JSON is a list of clips
{"start", "duration", "source_in", "speed", "volume_db", "zoom", "scroll", "width", "top",
"height"}. Prints one line "clip x y w h" per bar.
"""

import json
import math
import sys

import numpy as np

f32 = np.float32


def x_at(t, scroll, zoom):
    return f32(f32((t - scroll) * zoom) + f32(216))


def main():
    peaks_dir, clips_path = sys.argv[1], sys.argv[2]
    meta = json.load(open(f"{peaks_dir}/meta.json"))
    levels = []
    for i, step in enumerate(meta["steps"]):
        raw = np.fromfile(f"{peaks_dir}/level{i}.bin", dtype="<i2").reshape(meta["channels"], -1, 2)
        # The least minimum and the greatest maximum over the channels.
        levels.append((max(step, 1), raw[:, :, 0].min(axis=0), raw[:, :, 1].max(axis=0)))
    rate = meta["rate"] or 1
    for n, c in enumerate(json.load(open(clips_path))):
        z, s, speed = c["zoom"], c["scroll"], c["speed"]
        sx = x_at(c["start"], s, z)
        ex = x_at(c["start"] + c["duration"], s, z)
        ct = f32(c["top"] + 5)
        ch = f32(max(c["height"] - 10, 0))
        vl = max(sx, f32(216))
        vw = max(f32(min(ex, f32(c["width"])) - vl) - f32(2), f32(0))
        gain = 10 ** (c["volume_db"] / 20)
        a = f32(ch - f32(18))
        centre = f32(f32(ct + f32(16)) + f32(a / f32(2)))
        bucket = max(1, math.floor(2 * rate * speed / z))
        x = vl
        while x < f32(vl + vw):
            p = math.floor(max(0.0, ((float(x) - float(sx)) / z * speed + c["source_in"]) * rate))
            step, mins, maxs = next((lv for lv in reversed(levels) if lv[0] <= bucket), levels[0])
            if len(mins):
                lo = p // step
                hi = min(math.ceil((p + bucket) / step), len(mins))
                if hi > lo:
                    mn = min(max(mins[lo:hi].min() / 32767 * gain, -1), 1)
                    mx = min(max(maxs[lo:hi].max() / 32767 * gain, -1), 1)
                    top = f32(centre - f32(f32(mx) * a / f32(2)))
                    bottom = f32(centre - f32(f32(mn) * a / f32(2)))
                    print(n, float(x), float(top), 1.5, float(max(f32(1), f32(bottom - top))))
            x = f32(x + f32(2))


main()
