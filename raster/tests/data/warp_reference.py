# Projective resampling by PIL, plane by plane on "F" (float32) images.
# Usage: warp_reference.py IN OUT WIDTH HEIGHT A B C D E F G H
# IN and OUT hold little-endian float32 R, G, B, A samples, row after row. Output pixel (x, y)
# reads input ((A x + B y + C) / w, (D x + E y + F) / w), w = G x + H y + 1, bilinearly.
import sys

import numpy as np
from PIL import Image


def main(args):
    src, dst, w, h = args[0], args[1], int(args[2]), int(args[3])
    coeffs = [float(v) for v in args[4:12]]
    a = np.fromfile(src, dtype="<f4").reshape(h, w, 4)
    out = np.zeros_like(a)
    for c in range(4):
        plane = Image.fromarray(np.ascontiguousarray(a[:, :, c]), mode="F")
        moved = plane.transform((w, h), Image.Transform.PERSPECTIVE, coeffs,
                                Image.Resampling.BILINEAR)
        out[:, :, c] = np.asarray(moved, dtype=np.float32)
    out.astype("<f4").tofile(dst)


main(sys.argv[1:])
