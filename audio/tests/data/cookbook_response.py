"""Magnitude of a cascade of Audio EQ Cookbook biquads on the bins of an n-point transform.

Usage: cookbook_response.py RATE N LO HI < sections
Each line of sections: SHAPE FREQ GAIN_DB Q, with SHAPE one of lowpass highpass bandpass notch
peaking lowshelf highshelf and alpha = sin(w0) / (2 Q). Writes |H| as float64 for the bins
k = ceil(LO * N / RATE) ... floor(HI * N / RATE).
"""
import math
import sys

import numpy as np
from scipy import signal


def coefficients(shape, freq, gain_db, q, rate):
    w0 = 2 * math.pi * freq / rate
    c, s = math.cos(w0), math.sin(w0)
    alpha = s / (2 * q)
    a = 10 ** (gain_db / 40)
    if shape == "lowpass":
        b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
        d = [1 + alpha, -2 * c, 1 - alpha]
    elif shape == "highpass":
        b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
        d = [1 + alpha, -2 * c, 1 - alpha]
    elif shape == "bandpass":
        b = [alpha, 0, -alpha]
        d = [1 + alpha, -2 * c, 1 - alpha]
    elif shape == "notch":
        b = [1, -2 * c, 1]
        d = [1 + alpha, -2 * c, 1 - alpha]
    elif shape == "peaking":
        b = [1 + alpha * a, -2 * c, 1 - alpha * a]
        d = [1 + alpha / a, -2 * c, 1 - alpha / a]
    elif shape == "lowshelf":
        r = 2 * math.sqrt(a) * alpha
        b = [a * ((a + 1) - (a - 1) * c + r), 2 * a * ((a - 1) - (a + 1) * c),
             a * ((a + 1) - (a - 1) * c - r)]
        d = [(a + 1) + (a - 1) * c + r, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - r]
    elif shape == "highshelf":
        r = 2 * math.sqrt(a) * alpha
        b = [a * ((a + 1) + (a - 1) * c + r), -2 * a * ((a - 1) + (a + 1) * c),
             a * ((a + 1) + (a - 1) * c - r)]
        d = [(a + 1) - (a - 1) * c + r, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - r]
    else:
        raise SystemExit("unknown shape " + shape)
    return b, d


def main():
    rate, n, lo, hi = float(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    bins = np.arange(math.ceil(lo * n / rate), math.floor(hi * n / rate) + 1)
    freqs = bins * rate / n
    response = np.ones(len(bins))
    for line in sys.stdin:
        if not line.strip():
            continue
        shape, freq, gain, q = line.split()
        b, d = coefficients(shape, float(freq), float(gain), float(q), rate)
        _, h = signal.freqz(b, d, worN=freqs, fs=rate)
        response *= np.abs(h)
    sys.stdout.buffer.write(response.astype(np.float64).tobytes())


main()
