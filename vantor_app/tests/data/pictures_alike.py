"""The largest difference in levels between two pictures of one size, over R, G, B and A, and
how many pixels differ by more than one level.

Usage: pictures_alike.py FIRST.png SECOND.png
"""

import sys

import numpy as np
from PIL import Image

first, second = (np.asarray(Image.open(p).convert("RGBA"), dtype=int) for p in sys.argv[1:3])
assert first.shape == second.shape, (first.shape, second.shape)
difference = np.abs(first - second)
print(int(difference.max()), int((difference.max(axis=2) > 1).sum()))
