"""The largest difference in levels between raw B, G, R, A bytes and a thumbnail made from
ffmpeg's decode of a file, and the pixels that differ by more than one level.

Usage: thumbnail_reference.py MEDIA SECONDS FRAME_SECONDS WIDTH HEIGHT RAW_BGRA
ffmpeg decodes the frame shown at SECONDS (start <= SECONDS < start + FRAME_SECONDS) and turns it
into full-range B, G, R by its bicubic scaler, as the media reader does: an untagged picture
under 720 rows high by BT.601, else by BT.709. Output pixel (x, y) then averages, rounded, the
source columns W x / W' up to max(W x / W' + 1, W (x + 1) / W') (exclusive, whole divisions) and
the rows chosen alike.
"""

import subprocess
import sys

import numpy as np

media, seconds, frame_seconds, width, height, raw = sys.argv[1:7]
width, height = int(width), int(height)
t, d = float(seconds), float(frame_seconds)
size = subprocess.run(
    ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
     "-of", "csv=p=0", media], check=True, capture_output=True, text=True).stdout
source_w, source_h = (int(v) for v in size.strip().split(","))
matrix = "bt601" if source_h < 720 else "bt709"
decoded = subprocess.run(
    ["ffmpeg", "-hide_banner", "-loglevel", "error", "-i", media, "-vf",
     f"select=lte(t\\,{t})*gt(t+{d}\\,{t}),"
     f"scale=in_color_matrix={matrix}:in_range=tv:out_range=pc:flags=bicubic",
     "-fps_mode", "passthrough", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgra", "-"],
    check=True, capture_output=True).stdout
full = np.frombuffer(decoded, np.uint8).reshape(source_h, source_w, 4)[:, :, :3].astype(int)


def boxes(source, out):
    starts = [source * i // out for i in range(out)]
    return [(c0, max(c0 + 1, source * (i + 1) // out)) for i, c0 in enumerate(starts)]


reference = np.zeros((height, width, 3), dtype=int)
for oy, (r0, r1) in enumerate(boxes(source_h, height)):
    for ox, (c0, c1) in enumerate(boxes(source_w, width)):
        box = full[r0:r1, c0:c1]
        n = box.shape[0] * box.shape[1]
        reference[oy, ox] = (box.sum(axis=(0, 1)) + n // 2) // n
ours = np.fromfile(raw, np.uint8).reshape(height, width, 4)[:, :, :3].astype(int)
difference = np.abs(ours - reference).max(axis=2)
print(int(difference.max()), [(int(x), int(y)) for y, x in zip(*np.where(difference > 1))][:8])
