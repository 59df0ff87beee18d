# Blend modes from the W3C "Compositing and Blending Level 1" formulas (separable blends, Lum with
# 0.3, 0.59, 0.11, ClipColor, SetLum, SetSat) and, for soft-light (square root throughout) and the
# modes the standard lacks, from the product's own table; composited by the standard's
# source-over with blending, in float32.
# Usage: blend_reference.py MODE BACKDROP SOURCE OUT (raw float32 RGBA, premultiplied).
import sys

import numpy as np

f32 = np.float32
mode = int(sys.argv[1])
dst = np.fromfile(sys.argv[2], dtype=f32).reshape(-1, 4)
src = np.fromfile(sys.argv[3], dtype=f32).reshape(-1, 4)
KEEPS_LIGHT = {0, 1, 2, 3, 4, 8, 11, 20}
one = f32(1)
half = f32(0.5)
two = f32(2)


def screen(b, s):
    return b + s - b * s


def hard_light(b, s):
    return np.where(s <= half, two * b * s, screen(b, two * s - one))


def burn(b, s):
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(b >= one, one, np.where(s <= 0, f32(0), one - np.minimum(one, (one - b) / s)))


def dodge(b, s):
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(b <= 0, f32(0), np.where(s >= one, one, np.minimum(one, b / (one - s))))


def lum(c):
    return f32(0.3) * c[:, 0] + f32(0.59) * c[:, 1] + f32(0.11) * c[:, 2]


def clip_color(c):
    l = lum(c)[:, None]
    n = c.min(axis=1)[:, None]
    x = c.max(axis=1)[:, None]
    with np.errstate(divide="ignore", invalid="ignore"):
        low = (n < 0) & (l - n > f32(1e-9))
        c = np.where(low, l + (c - l) * l / (l - n), c)
        high = (x > one) & (x - l > f32(1e-9))
        c = np.where(high, l + (c - l) * (one - l) / (x - l), c)
    return c


def set_lum(c, l):
    return clip_color(c + (l - lum(c))[:, None])


def sat(c):
    return c.max(axis=1) - c.min(axis=1)


def set_sat(c, s):
    order = np.argsort(c, axis=1, kind="stable")
    rows = np.arange(len(c))
    cmin = c[rows, order[:, 0]]
    cmid = c[rows, order[:, 1]]
    cmax = c[rows, order[:, 2]]
    out = np.zeros_like(c)
    spread = cmax > cmin
    with np.errstate(divide="ignore", invalid="ignore"):
        mid = np.where(spread, (cmid - cmin) * s / (cmax - cmin), f32(0))
    out[rows, order[:, 1]] = mid
    out[rows, order[:, 2]] = np.where(spread, s, f32(0))
    return out


def whole_colour(pick):
    return pick[:, None]


def blend(b, s):
    if mode == 3:
        return np.minimum(b, s)
    if mode == 4:
        return b * s
    if mode == 5:
        return burn(b, s)
    if mode == 6:
        return np.maximum(b + s - one, f32(0))
    if mode == 7:
        return np.where(whole_colour(lum(s) < lum(b)), s, b)
    if mode == 8:
        return np.maximum(b, s)
    if mode == 9:
        return screen(b, s)
    if mode == 10:
        return dodge(b, s)
    if mode == 11:
        return b + s
    if mode == 12:
        return np.where(whole_colour(lum(s) > lum(b)), s, b)
    if mode == 13:
        return hard_light(s, b)
    if mode == 14:
        return np.where(s <= half, two * b * s + b * b * (one - two * s),
                        two * b * (one - s) + np.sqrt(b) * (two * s - one))
    if mode == 15:
        return hard_light(b, s)
    if mode == 16:
        return np.where(s <= half, burn(b, two * s), dodge(b, two * (s - half)))
    if mode == 17:
        return np.clip(b + two * s - one, 0, 1)
    if mode == 18:
        return np.where(s <= half, np.minimum(b, two * s), np.maximum(b, two * s - one))
    if mode == 19:
        return np.where(b + s >= one - f32(1e-5), one, f32(0))
    if mode == 20:
        return np.abs(b - s)
    if mode == 21:
        return b + s - two * b * s
    if mode == 22:
        return np.maximum(b - s, f32(0))
    if mode == 23:
        with np.errstate(divide="ignore", invalid="ignore"):
            return np.where(s <= 0, np.where(b <= 0, f32(0), one), np.minimum(b / s, one))
    if mode == 24:
        return set_lum(set_sat(s, sat(b)), lum(b))
    if mode == 25:
        return set_lum(set_sat(b, sat(s)), lum(b))
    if mode == 26:
        return set_lum(s, lum(b))
    if mode == 27:
        return set_lum(b, lum(s))
    raise SystemExit("no blend for mode %d" % mode)


def dissolve_hash(n, width):
    x = (np.arange(n) % width).astype(np.uint32)
    y = (np.arange(n) // width).astype(np.uint32)
    with np.errstate(over="ignore"):
        h = (x * np.uint32(0x9E3779B1)) ^ (y * np.uint32(0x85EBCA77)) ^ np.uint32(0xDB65B479)
        h ^= h >> np.uint32(15)
        h *= np.uint32(0x2C1B3C6D)
        h ^= h >> np.uint32(12)
        h *= np.uint32(0x297A2D39)
        h ^= h >> np.uint32(15)
    return (h >> np.uint32(8)).astype(f32) / f32(16777216)


ab = dst[:, 3:4]
a_s = src[:, 3:4].copy()
out = dst.copy()
drawn = (a_s > 0)[:, 0]
k = np.ones_like(a_s)
if mode == 2:
    drawn &= dissolve_hash(len(src), int(sys.argv[5]))[:] < a_s[:, 0]
    with np.errstate(divide="ignore"):
        k = np.where(a_s > 0, one / a_s, one)
    a_s = np.where(drawn[:, None], one, a_s)
over = drawn & ((mode in (0, 1, 2)) | (ab[:, 0] <= 0))
mix = drawn & ~over
rgb_over = src[:, :3] * k + dst[:, :3] * (one - a_s)
a_over = a_s + ab * (one - a_s)
with np.errstate(divide="ignore", invalid="ignore"):
    cs = src[:, :3] / np.maximum(a_s, f32(1e-12))
    cb = dst[:, :3] / ab
if mode not in (0, 1, 2):
    bs, bb = (cs, cb) if mode in KEEPS_LIGHT else (np.clip(cs, 0, 1), np.clip(cb, 0, 1))
    bb = np.where(mix[:, None], bb, f32(0))
    bs = np.where(mix[:, None], bs, f32(0))
    B = blend(bb, bs)
    # the standard's source-over of the blended colour: as (1 - ab) Cs + as ab B + (1 - as) ab Cb
    rgb_mix = a_s * (one - ab) * cs + (one - a_s) * dst[:, :3] + a_s * ab * B
    a_mix = a_s + ab - a_s * ab
    out[mix, :3] = rgb_mix[mix]
    out[mix, 3:] = a_mix[mix]
out[over, :3] = rgb_over[over]
out[over, 3:] = a_over[over]
out.astype(f32).tofile(sys.argv[4])
