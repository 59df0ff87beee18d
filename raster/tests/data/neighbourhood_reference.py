# Float64 references of the neighbourhood kernels, from their textbook definitions in numpy.
# Usage: neighbourhood_reference.py IN OUT WIDTH HEIGHT CHANNELS OP ARGS...
# IN and OUT hold little-endian float32 samples, row after row, channels side by side.
#   gaussian SIGMA        separable convolution with the normalised sampled Gaussian of
#                         2 ceil(3 sigma) + 1 taps, edges held
#   boxes R...            one box mean of radius R along the rows, then down the columns, for
#                         each R in order, edges held
#   max|min|median R EDGE the maximum, minimum or median over (2R + 1)² windows of the picture
#                         padded with its edge pixels (EDGE "edge") or with zeros ("zero")
import math
import sys

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view


def convolve_held(a, kernel, axis):
    half = len(kernel) // 2
    pad = [(0, 0)] * a.ndim
    pad[axis] = (half, half)
    padded = np.pad(a, pad, mode="edge")
    out = np.zeros_like(a)
    n = a.shape[axis]
    for t, w in enumerate(kernel):
        out += w * np.take(padded, range(t, t + n), axis=axis)
    return out


def gaussian(a, sigma):
    r = int(math.ceil(np.float32(3) * np.float32(sigma)))
    k = np.arange(-r, r + 1, dtype=np.float64)
    kernel = np.exp(-k * k / (2.0 * sigma * sigma))
    kernel /= kernel.sum()
    return convolve_held(convolve_held(a, kernel, 1), kernel, 0)


def boxes(a, radii):
    for r in radii:
        kernel = np.full(2 * r + 1, 1.0 / (2 * r + 1))
        a = convolve_held(convolve_held(a, kernel, 1), kernel, 0)
    return a


def window(a, reduce, r, edges):
    if edges == "edge":
        padded = np.pad(a, ((r, r), (r, r), (0, 0)), mode="edge")
    else:
        padded = np.pad(a, ((r, r), (r, r), (0, 0)), mode="constant")
    views = sliding_window_view(padded, (2 * r + 1, 2 * r + 1), axis=(0, 1))
    return reduce(views.reshape(views.shape[:3] + (-1,)), axis=-1)


def main(args):
    src, dst, w, h, c, op = args[0], args[1], int(args[2]), int(args[3]), int(args[4]), args[5]
    rest = args[6:]
    a = np.fromfile(src, dtype="<f4").astype(np.float64).reshape(h, w, c)
    if op == "gaussian":
        out = gaussian(a, float(rest[0]))
    elif op == "boxes":
        out = boxes(a, [int(r) for r in rest])
    elif op in ("max", "min", "median"):
        out = window(a, {"max": np.max, "min": np.min, "median": np.median}[op], int(rest[0]),
                     rest[1])
    else:
        sys.exit("unknown operation " + op)
    out.astype("<f4").tofile(dst)


main(sys.argv[1:])
