# The monitor pass in numpy float32: a frame of B, G, R, A bytes fitted into its rectangle of
# the target, sampled bilinearly between texel centres with edges held, laid as premultiplied
# colour over the background; 8-bit B, G, R, A bytes out.
# Arguments: frame.raw fw fh tw th x y w h bg_r bg_g bg_b bg_a out.raw
import sys
import numpy as np

f = np.float32
a = sys.argv
fw, fh, tw, th = map(int, a[2:6])
rx, ry, rw, rh = map(f, a[6:10])
bg = np.array(list(map(float, a[10:14])), f)
frame = np.fromfile(a[1], np.uint8).reshape(fh, fw, 4).astype(f) / f(255)
rgba = frame[..., [2, 1, 0, 3]]

px = np.arange(tw, dtype=f)[None, :] + f(0.5)
py = np.arange(th, dtype=f)[:, None] + f(0.5)
u = (px - rx) / rw
v = (py - ry) / rh
u, v = np.broadcast_arrays(u, v)
inside = (u >= 0) & (u <= 1) & (v >= 0) & (v <= 1)
qx = u * f(fw) - f(0.5)
qy = v * f(fh) - f(0.5)
x0 = np.floor(qx)
y0 = np.floor(qy)
fx = (qx - x0)[..., None]
fy = (qy - y0)[..., None]
ax = np.clip(x0.astype(np.int64), 0, fw - 1)
bx = np.clip(x0.astype(np.int64) + 1, 0, fw - 1)
ay = np.clip(y0.astype(np.int64), 0, fh - 1)
by = np.clip(y0.astype(np.int64) + 1, 0, fh - 1)
top = rgba[ay, ax] * (1 - fx) + rgba[ay, bx] * fx
bottom = rgba[by, ax] * (1 - fx) + rgba[by, bx] * fx
c = top * (1 - fy) + bottom * fy
out = np.empty((th, tw, 4), f)
out[:] = bg
over = c[..., :3] + bg[:3] * (1 - c[..., 3:4])
out[inside, :3] = over[inside]
out[inside, 3] = 1
bytes_ = np.floor(np.clip(out, 0, 1) * 255 + f(0.5)).astype(np.uint8)
bytes_[..., [2, 1, 0, 3]].tofile(a[14])
