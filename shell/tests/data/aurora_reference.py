"""The demo's aurora picture in numpy float32, written independently of the program's form.

  aurora_reference.py compare RAW   prints the largest channel difference from shot 1 held as
                                    1280 x 720 RGB bytes in RAW, and the stars of rows 0-359
  aurora_reference.py time RUNS     prints the best of RUNS renders of shot 1 in ns per pixel
"""
import sys
import time

import numpy as np

f = np.float32
W, H = 1280, 720


def render(shot=0, a=f(0), b=f(0)):
    y = np.arange(H, dtype=np.int64)[:, None]
    x = np.arange(W, dtype=np.int64)[None, :]
    seed = 31 * shot + 5
    v = y.astype(f) / f(H)
    u = x.astype(f) / f(W)
    s = f(seed)
    gR, gG, gB = f(0.1) + f(0.6) * a, f(0.9) - f(0.4) * a, f(0.4) + f(0.5) * a
    tR = f(0.25) * b * v + f(0.02)
    tG = f(0.15) * b * v + f(0.03)
    tB = f(0.2) * (f(1) - v) + f(0.08)
    c = np.sin(f(9) * u + f(0.7) * s) * f(0.08) + f(0.35) + np.sin(f(21) * u) * f(0.05)
    d = (v - c) / f(0.09)
    band = np.exp(-(d * d))
    g = (np.abs(np.sin(f(40) * u)) * f(0.4) + f(0.6)) * band
    aR, aG, aB = gR * g, gG * g, gB * g
    star = np.where((seed + 104729 * y + 7919 * x) % 997 == 0, f(0.8), f(0))
    h = np.sin(f(7) * u + s) * f(0.06) + f(0.62) + np.sin(f(23) * u) * f(0.03)
    sky, land = v <= h, v <= f(0.8)
    out = []
    for A, T in ((aR, tR), (aG, tG), (aB, tB)):
        colour = np.where(sky, A + T + np.where(v < f(0.5), star, f(0)),
                          np.where(land, f(0.015), (f(0.5) * A + T) * f(0.3)))
        out.append(np.clip(np.clip(colour, 0, 1) * f(255), 0, 255).astype(np.uint8))
    return np.stack(out, axis=-1)


def compare(raw):
    ref = render().astype(np.int32)
    got = np.fromfile(raw, dtype=np.uint8).reshape(H, W, 3).astype(np.int32)
    y = np.arange(H // 2, dtype=np.int64)[:, None]
    x = np.arange(W, dtype=np.int64)[None, :]
    stars = int(((5 + 104729 * y + 7919 * x) % 997 == 0).sum())
    print(int(np.abs(ref - got).max()), stars)


def best_time(runs):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        render()
        best = min(best, time.perf_counter() - start)
    print(best * 1e9 / (W * H))


if sys.argv[1] == "compare":
    compare(sys.argv[2])
else:
    best_time(int(sys.argv[2]))
