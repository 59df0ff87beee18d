# The area inside a closed path of cubic Bezier segments by Green's theorem, integrating
# x dy over each segment exactly in rational arithmetic.
# Usage: bezier_area.py X0 Y0 X1 Y1 X2 Y2 X3 Y3 [...]: groups of four control points per segment.
import sys
from fractions import Fraction


def bernstein(p0, p1, p2, p3):
    # power-basis coefficients of the cubic, lowest first
    return [p0, 3 * (p1 - p0), 3 * (p0 - 2 * p1 + p2), -p0 + 3 * p1 - 3 * p2 + p3]


def multiply(a, b):
    out = [Fraction(0)] * (len(a) + len(b) - 1)
    for i, u in enumerate(a):
        for j, v in enumerate(b):
            out[i + j] += u * v
    return out


values = [Fraction(float(v)) for v in sys.argv[1:]]
area = Fraction(0)
for k in range(0, len(values), 8):
    xs = values[k:k + 8:2]
    ys = values[k + 1:k + 8:2]
    x = bernstein(*xs)
    y = bernstein(*ys)
    dy = [i * c for i, c in enumerate(y)][1:]
    area += sum(c / (i + 1) for i, c in enumerate(multiply(x, dy)))
print("%.6f" % abs(float(area)))
