"""PSNR in dB of raw B, G, R, A bytes (the colour channels) against ffmpeg's frame of a file.

Usage: thumbnail_psnr.py MEDIA SECONDS WIDTH HEIGHT RAW_BGRA
ffmpeg decodes the frame at SECONDS and scales it to WIDTH x HEIGHT by area averaging.
"""

import subprocess
import sys

import numpy as np

media, seconds, width, height, raw = sys.argv[1:6]
width, height = int(width), int(height)
decoded = subprocess.run(
    ["ffmpeg", "-hide_banner", "-loglevel", "error", "-ss", seconds, "-i", media,
     "-frames:v", "1", "-vf", f"scale={width}:{height}:flags=area", "-f", "rawvideo",
     "-pix_fmt", "bgra", "-"],
    check=True, capture_output=True).stdout
reference = np.frombuffer(decoded, np.uint8).reshape(height, width, 4)[:, :, :3].astype(float)
ours = np.fromfile(raw, np.uint8).reshape(height, width, 4)[:, :, :3].astype(float)
mse = np.mean((reference - ours) ** 2)
print("inf" if mse == 0 else f"{10 * np.log10(255.0 ** 2 / mse):.2f}")
