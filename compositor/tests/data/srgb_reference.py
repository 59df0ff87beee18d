"""The IEC 61966-2-1 decoding curve in 40 significant digits.

Reads one single-precision value a line, as the hexadecimal of its bits, and prints its decoded
linear value. The threshold is the single-precision 0.04045, as in the code under test.
"""
import struct
import sys

from mpmath import mp, mpf

mp.dps = 40
threshold = mpf(struct.unpack("<f", struct.pack("<f", 0.04045))[0])

for line in sys.stdin:
    c = mpf(struct.unpack("<f", int(line, 16).to_bytes(4, "little"))[0])
    v = c / mpf("12.92") if c <= threshold else ((c + mpf("0.055")) / mpf("1.055")) ** mpf("2.4")
    print(repr(float(v)))
