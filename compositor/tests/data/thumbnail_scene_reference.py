# The effect thumbnails' sample scene in numpy float32: per pixel, row by row, "R G B N" with
# the bytes and N = 1 where the pixel lies within 1e-5 of the ground line (where one float32
# sine routine may round differently from another).
import numpy as np

W, H = 82, 46
f = np.float32
x = np.arange(W, dtype=f)[None, :].repeat(H, 0)
y = np.arange(H, dtype=f)[:, None].repeat(W, 1)
X = x / f(W)
Y = y / f(H)

sky = np.stack([f(0.25) + f(0.55) * Y, f(0.45) + f(0.25) * Y, f(0.85) - f(0.35) * Y], -1)
dx, dy = X - f(0.72), Y - f(0.28)
sun = np.sqrt(dx * dx + f(3.2) * (dy * dy)) < f(0.09)
line = f(0.62) + f(0.08) * np.sin(f(9) * X) + f(0.04) * np.cos(f(23) * X)
ground = Y > line
h = f(0.5) + f(0.5) * np.sin(f(120) * X) * np.cos(f(90) * Y)
ground_colour = np.stack([f(0.18) + f(0.1) * h, f(0.42) + f(0.15) * h, np.full_like(h, f(0.16))], -1)
green = (Y >= f(0.18)) & (Y < f(0.5)) & (X >= f(0.06)) & (X < f(0.26))
stripes = (Y >= f(0.5)) & (Y < f(0.78)) & (X >= f(0.38)) & (X < f(0.56))
n = np.trunc(f(60) * X).astype(np.int64)
stripe_colour = np.where((n % 2 == 0)[..., None], np.array([0.85, 0.12, 0.12], f),
                         np.array([0.95, 0.95, 0.92], f))

c = sky.copy()
c[sun] = np.array([1.0, 0.85, 0.35], f)
c[ground] = ground_colour[ground]
c[green] = np.array([0.0, 0.85, 0.1], f)
c[stripes] = stripe_colour[stripes]

scaled = np.clip(c, f(0), f(1)) * f(255)
# Halves away from zero (numpy's round goes to even).
b = np.floor(scaled + f(0.5)).astype(np.int64)
near = np.abs(Y - line) < f(1e-5)
for j in range(H):
    for i in range(W):
        print(b[j, i, 0], b[j, i, 1], b[j, i, 2], int(near[j, i]))
