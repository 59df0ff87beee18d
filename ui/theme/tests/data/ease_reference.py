# The emphasised easing, cubic Bezier (0.2, 0, 0, 1) by 24 bisection steps, in float32: prints
# the eased value for each progress given on the command line.
import sys
import numpy as np

f = np.float32


def bezier(a, b, s):
    r = f(1) - s
    return f(3) * r * r * s * f(a) + f(3) * r * s * s * f(b) + s * s * s


for arg in sys.argv[1:]:
    t = min(max(f(arg), f(0)), f(1))
    lo, hi, mid = f(0), f(1), f(0.5)
    for _ in range(24):
        mid = (lo + hi) / f(2)
        if bezier(0.2, 0, mid) < t:
            lo = mid
        else:
            hi = mid
    print(repr(float(bezier(0, 1, mid))))
