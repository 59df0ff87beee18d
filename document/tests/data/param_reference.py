# Reference evaluation of numeric animated parameters with exact fractions for times.
# Each input line: t_num t_den constant n, then per key: num den value interpolation
# in_influence in_speed out_influence out_speed. Prints one value per line.
import sys
from fractions import Fraction


def clamp01(x):
    return min(max(x, 0.0), 1.0)


def eased(out_inf, out_speed, in_inf, in_speed, u):
    x1 = clamp01(out_inf)
    y1 = out_speed * x1
    x2 = 1.0 - clamp01(in_inf)
    y2 = 1.0 - in_speed * (1.0 - x2)

    def bez(s, a, b):
        r = 1 - s
        return a * (3 * (r * r) * s) + b * (3 * r * (s * s)) + s * s * s

    lo, hi, s = 0.0, 1.0, u
    for _ in range(48):
        x = bez(s, x1, x2)
        if abs(x - u) < 1e-9:
            break
        if x < u:
            lo = s
        else:
            hi = s
        s = (lo + hi) / 2
    return bez(s, y1, y2)


for line in sys.stdin:
    f = line.split()
    t = Fraction(int(f[0]), int(f[1]))
    constant = float(f[2])
    n = int(f[3])
    keys = []
    for i in range(n):
        k = f[4 + 8 * i: 12 + 8 * i]
        keys.append((Fraction(int(k[0]), int(k[1])), float(k[2]), int(k[3]),
                     float(k[4]), float(k[5]), float(k[6]), float(k[7])))
    if not keys:
        v = constant
    elif t <= keys[0][0]:
        v = keys[0][1]
    elif t >= keys[-1][0]:
        v = keys[-1][1]
    else:
        i = max(j for j in range(n) if keys[j][0] <= t)
        k0, k1 = keys[i], keys[i + 1]
        u = float((t - k0[0]) / (k1[0] - k0[0]))
        if k0[2] == 0:
            v = k0[1]
        else:
            if k0[2] == 2:
                u = eased(k0[5], k0[6], k1[3], k1[4], u)
            v = k0[1] + u * (k1[1] - k0[1])
    print(repr(v))
