# Reference of the source time that plays at a sequence time, with exact fractions. Each input
# line: start duration source_in (each num den), ratio, reverse (0/1), t (num den). Prints the
# reduced result as "num den".
import math
import sys
from fractions import Fraction


def microseconds(x):
    if math.isnan(x) or x == -math.inf:
        return Fraction(0)
    if x == math.inf:
        return Fraction(2 ** 63 - 1)
    y = x * 1000000.0
    whole = math.floor(abs(y))
    m = whole + (1 if abs(y) - whole >= 0.5 else 0)
    m = int(math.copysign(m, y)) if m else 0
    m = max(-(2 ** 63), min(2 ** 63 - 1, m))
    return Fraction(m, 1000000)


for line in sys.stdin:
    f = line.split()
    start = Fraction(int(f[0]), int(f[1]))
    duration = Fraction(int(f[2]), int(f[3]))
    source_in = Fraction(int(f[4]), int(f[5]))
    ratio = float(f[6])
    reverse = f[7] == "1"
    t = Fraction(int(f[8]), int(f[9]))
    at = min(max(t, start), start + duration)
    offset = max(at - start, Fraction(0))
    scaled = offset if ratio == 1.0 else microseconds(float(offset) * ratio)
    if reverse:
        result = source_in + microseconds(float(duration) * ratio) - scaled
    else:
        result = source_in + scaled
    print(result.numerator, result.denominator)
