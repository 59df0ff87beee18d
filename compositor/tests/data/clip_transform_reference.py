"""Layer matrices of clip transforms, with numpy, from the clip's stored values.

Input: one clip a line: "Fw Fh Sw W H Gw Gh px py ax ay scale rotation flip_h flip_v". The
position is in sequence pixels from the frame's centre, the anchor in pixels of the Gw x Gh
source from its centre, the scale in percent, the rotation in degrees. Output per line: the six
numbers a b c d e f of translate(position) . rotate . scale . translate(-anchor) in frame pixels.
"""
import sys

import numpy as np


def translate(x, y):
    return np.array([[1.0, 0.0, x], [0.0, 1.0, y], [0.0, 0.0, 1.0]])


for line in sys.stdin:
    fw, fh, sw, w, h, gw, gh, px, py, ax, ay, scale, degrees, flip_h, flip_v = (
        float(v) for v in line.split())
    unit = max(fw / max(sw, 1.0), 1e-6)
    fit = min(fw / max(w, 1.0), fh / max(h, 1.0))
    gw, gh = max(gw, 1.0), max(gh, 1.0)
    theta = np.deg2rad(degrees)
    rotate = np.array([[np.cos(theta), -np.sin(theta), 0.0],
                       [np.sin(theta), np.cos(theta), 0.0], [0.0, 0.0, 1.0]])
    factor = scale / 100.0 * fit
    mirror = np.diag([-factor if flip_h else factor, -factor if flip_v else factor, 1.0])
    m = (translate(px * unit + fw / 2, py * unit + fh / 2) @ rotate @ mirror
         @ translate(-(ax * w / gw + w / 2), -(ay * h / gh + h / 2)))
    print(" ".join(repr(float(v)) for v in (m[0, 0], m[1, 0], m[0, 1], m[1, 1], m[0, 2], m[1, 2])))
