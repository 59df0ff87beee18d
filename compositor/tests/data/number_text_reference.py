"""Shortest number texts laid out as the frame text writes them, from independent formatters.

Reads lines "f HEX" (a single-precision value's bits) or "d HEX" (a double's bits) and prints
each value's text: Python's repr gives a double's shortest digits, numpy's unique scientific
form a single's; the digits d1..dn with decimal exponent E are then written plainly when E lies
in -6..12 (single) or -5..15 (double), else as d1.d2..dn e±E; zero as 0.0 or -0.0; non-finite
values as null.
"""
import math
from decimal import Decimal
import struct
import sys

import numpy as np


def digits_and_exponent(text):
    """The significant digits of a positive number's text and the decimal exponent of the
    first: '1.2345e-07' gives ('12345', -7), '120.0' gives ('12', 2)."""
    d = Decimal(text).normalize().as_tuple()
    digits = "".join(map(str, d.digits))
    return digits, len(digits) - 1 + d.exponent


def lay_out(negative, digits, e, low, high):
    n = len(digits)
    sign = "-" if negative else ""
    if low <= e <= high:
        if e >= n - 1:
            return sign + digits + "0" * (e - n + 1) + ".0"
        if e >= 0:
            return sign + digits[: e + 1] + "." + digits[e + 1:]
        return sign + "0." + "0" * (-e - 1) + digits
    text = digits[0] + ("." + digits[1:] if n > 1 else "")
    return sign + text + "e" + ("+" if e >= 0 else "-") + str(abs(e))


def text_of(kind, bits):
    if kind == "d":
        v = struct.unpack("<d", bits.to_bytes(8, "little"))[0]
        if not math.isfinite(v):
            return "null"
        if v == 0:
            return "-0.0" if math.copysign(1, v) < 0 else "0.0"
        digits, e = digits_and_exponent(repr(abs(v)))
        return lay_out(v < 0, digits, e, -5, 15)
    v = np.frombuffer(bits.to_bytes(4, "little"), dtype=np.float32)[0]
    if not np.isfinite(v):
        return "null"
    if v == 0:
        return "-0.0" if np.signbit(v) else "0.0"
    digits, e = digits_and_exponent(np.format_float_scientific(abs(v), unique=True, trim="-"))
    return lay_out(bool(np.signbit(v)), digits, e, -6, 12)


out = []
for line in sys.stdin:
    kind, hex_bits = line.split()
    out.append(text_of(kind, int(hex_bits, 16)))
sys.stdout.write("\n".join(out) + "\n")
