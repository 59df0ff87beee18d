# PIL's affine transform with bilinear filtering of float planes, the oracle of layer placement.
# Usage: affine_reference.py CONTENT W H TW TH OUT_PREFIX CASE... where CONTENT holds four
# float32 planes (R, G, B, A) of W x H and each CASE is "a,b,c,d,e,f", PIL's inverse map
# (x_in = a x + b y + c, y_in = d x + e y + f); writes OUT_PREFIX<i> with the four TW x TH planes.
import sys

import numpy as np
from PIL import Image

w, h, tw, th = (int(v) for v in sys.argv[2:6])
planes = np.fromfile(sys.argv[1], dtype=np.float32).reshape(4, h, w)
images = [Image.fromarray(plane, mode="F") for plane in planes]
for i, case in enumerate(sys.argv[7:]):
    data = tuple(float(v) for v in case.split(","))
    out = [np.asarray(im.transform((tw, th), Image.Transform.AFFINE, data,
                                   resample=Image.Resampling.BILINEAR), dtype=np.float32)
           for im in images]
    np.stack(out).tofile(sys.argv[6] + str(i))
