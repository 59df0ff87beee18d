# Float64 references of the neighbourhood kernels, from their textbook definitions in numpy.
# Usage: neighbourhood_reference.py IN OUT WIDTH HEIGHT CHANNELS OP ARGS...
# IN and OUT hold little-endian float32 samples, row after row, channels side by side.
#   gaussian SIGMA        separable convolution with the normalised sampled Gaussian of
#                         2 ceil(3 sigma) + 1 taps, edges held
#   boxes R...            one box mean of radius R along the rows, then down the columns, for
#                         each R in order, edges held
#   max|min|median R EDGE the maximum, minimum or median over (2R + 1)² windows of the picture
#                         padded with its edge pixels (EDGE "edge") or with zeros ("zero")
#   mean1d R AXIS         the mean over 2R + 1 pixels along the rows (AXIS 1) or the columns
#                         (AXIS 0), edges held
#   bilateral SIGMA       the 5 x 5 bilateral filter: weights exp(-d² / 4.5 - ΔL² / (2 SIGMA²))
#                         with L the BT.709 luminance of the samples, edges held
#   roll X0 Y0 W H DX DY  the W x H box at (X0, Y0) rolled so that box pixel (i + DX, j + DY)
#                         lands at (i, j), pixels outside the picture counting as transparent
#   boxmeans R...         for each R, the (2R + 1)² box mean of the edge-padded picture; the
#                         results one after another
#   edges K               1 - K sqrt(gx² + gy²) clamped to 0..1, times alpha, in R, G and B: gx
#                         and gy the [-1, 0, 1] differences along rows and columns of the
#                         edge-padded BT.709 luma of the stored samples
#   cells C               every pixel the mean of min(side, 16)² evenly spread samples of its
#                         C x C cell counted from the picture's corner, partial cells at the
#                         right and bottom included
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
    mode = "edge" if edges == "edge" else "constant"
    padded = np.pad(a, ((r, r), (r, r), (0, 0)), mode=mode)
    if reduce is not np.median:
        # the extreme of a square is the extreme over its rows of the extremes over its columns;
        # taken so, a window of 129 x 129 fits in memory
        rows = reduce(sliding_window_view(padded, 2 * r + 1, axis=0), axis=-1)
        return reduce(sliding_window_view(rows, 2 * r + 1, axis=1), axis=-1)
    views = sliding_window_view(padded, (2 * r + 1, 2 * r + 1), axis=(0, 1))
    return reduce(views.reshape(views.shape[:3] + (-1,)), axis=-1)


def bilateral(a, sigma):
    h, w, _ = a.shape
    padded = np.pad(a, ((2, 2), (2, 2), (0, 0)), mode="edge")
    lum = lambda p: 0.2126 * p[..., 0] + 0.7152 * p[..., 1] + 0.0722 * p[..., 2]
    centre = lum(a)
    total = np.zeros_like(a)
    weights = np.zeros((h, w))
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            q = padded[2 + dy : 2 + dy + h, 2 + dx : 2 + dx + w]
            wgt = np.exp(-(dx * dx + dy * dy) / 4.5 - (lum(q) - centre) ** 2 / (2 * sigma * sigma))
            total += wgt[..., None] * q
            weights += wgt
    return total / weights[..., None]


def roll(a, x0, y0, bw, bh, dx, dy):
    h, w, c = a.shape
    box = np.zeros((bh, bw, c))
    ys, xs = np.mgrid[y0 : y0 + bh, x0 : x0 + bw]
    inside = (xs >= 0) & (xs < w) & (ys >= 0) & (ys < h)
    box[inside] = a[ys[inside], xs[inside]]
    box = np.roll(box, (-dy, -dx), axis=(0, 1))
    out = a.copy()
    out[ys[inside], xs[inside]] = box[inside]
    return out


def box_means(a, radii):
    outs = []
    for r in radii:
        padded = np.pad(a, ((r, r), (r, r), (0, 0)), mode="edge")
        views = sliding_window_view(padded, (2 * r + 1, 2 * r + 1), axis=(0, 1))
        outs.append(views.mean(axis=(-2, -1)))
    return np.concatenate([o.reshape(-1) for o in outs])


def edges(a, k):
    lum = 0.2126 * a[..., 0] + 0.7152 * a[..., 1] + 0.0722 * a[..., 2]
    p = np.pad(lum, 1, mode="edge")
    gx = p[1:-1, 2:] - p[1:-1, :-2]
    gy = p[2:, 1:-1] - p[:-2, 1:-1]
    e = np.clip(1 - k * np.sqrt(gx * gx + gy * gy), 0, 1)
    out = a.copy()
    for c in range(3):
        out[..., c] = e * a[..., 3]
    return out


def cells(a, c):
    h, w, _ = a.shape
    out = np.zeros_like(a)

    def spread(start, end):
        n = min(end - start, 16)
        return [start + ((2 * i + 1) * (end - start)) // (2 * n) for i in range(n)]

    for y0 in range(0, h, c):
        for x0 in range(0, w, c):
            y1, x1 = min(y0 + c, h), min(x0 + c, w)
            rows, cols = spread(y0, y1), spread(x0, x1)
            out[y0:y1, x0:x1] = a[np.ix_(rows, cols)].mean(axis=(0, 1))
    return out


def main(args):
    src, dst, w, h, c, op = args[0], args[1], int(args[2]), int(args[3]), int(args[4]), args[5]
    rest = args[6:]
    a = np.fromfile(src, dtype="<f4").astype(np.float64).reshape(h, w, c)
    if op == "gaussian":
        out = gaussian(a, float(rest[0]))
    elif op == "boxes":
        out = boxes(a, [int(r) for r in rest])
    elif op == "mean1d":
        r = int(rest[0])
        out = convolve_held(a, np.full(2 * r + 1, 1.0 / (2 * r + 1)), int(rest[1]))
    elif op == "bilateral":
        out = bilateral(a, float(rest[0]))
    elif op == "roll":
        out = roll(a, *[int(v) for v in rest[:6]])
    elif op == "boxmeans":
        out = box_means(a, [int(r) for r in rest])
    elif op == "edges":
        out = edges(a, float(rest[0]))
    elif op == "cells":
        out = cells(a, int(rest[0]))
    elif op in ("max", "min", "median"):
        out = window(a, {"max": np.max, "min": np.min, "median": np.median}[op], int(rest[0]),
                     rest[1])
    else:
        sys.exit("unknown operation " + op)
    out.astype("<f4").tofile(dst)


main(sys.argv[1:])
