"""Level 0 of a waveform from ffmpeg's own decode: per channel and run of 256 frames the lowest
and highest sample, NaN as 0, clamped to [-1, 1], times 32767, rounded half away from zero.

Usage: waveform_reference.py FILE CHANNELS
Prints one line per channel: the peaks as "min,max" separated by blanks.
"""

import subprocess
import sys

import numpy as np


def main():
    path, channels = sys.argv[1], int(sys.argv[2])
    raw = subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-i", path, "-f", "f32le", "-"],
        check=True, capture_output=True).stdout
    samples = np.frombuffer(raw, dtype="<f4").astype(np.float64)
    samples = samples[: len(samples) // channels * channels].reshape(-1, channels)
    samples = np.where(np.isfinite(samples), samples, 0.0)
    for c in range(channels):
        column = samples[:, c]
        peaks = []
        for start in range(0, len(column), 256):
            block = np.clip(column[start:start + 256], -1.0, 1.0) * 32767.0
            low, high = block.min(), block.max()
            peaks.append("%d,%d" % tuple(int(np.sign(v) * np.floor(abs(v) + 0.5)) for v in (low, high)))
        print(" ".join(peaks))


if __name__ == "__main__":
    main()
