# The two built-in colour sets computed independently in float32 from the accent rules: prints
# one "h s l a" line per colour, dark set first, in field order.
import numpy as np

f = np.float32


def hex_colour(text):
    r, g, b = (f(int(text[i:i + 2], 16)) / f(255) for i in (1, 3, 5))
    a = f(int(text[7:9], 16)) / f(255) if len(text) == 9 else f(1)
    mx, mn = max(r, g, b), min(r, g, b)
    l = (mx + mn) / f(2)
    d = mx - mn
    if d == 0 or l == 0 or l == 1:
        s = f(0)
    else:
        s = d / (f(2) * l) if l < f(0.5) else d / (f(2) - f(2) * l)
    if d == 0:
        h = f(0)
    elif mx == r:
        h = np.fmod((g - b) / d + f(6), f(6)) / f(6)
    elif mx == g:
        h = ((b - r) / d + f(2)) / f(6)
    else:
        h = ((r - g) / d + f(4)) / f(6)
    return [f(h), f(s), f(l), f(a)]


def to_rgb(c):
    h, s, l = c[0] - np.floor(c[0]), np.clip(c[1], 0, 1), np.clip(c[2], 0, 1)
    chroma = (f(1) - abs(f(2) * l - f(1))) * s
    hp = h * f(6)
    x = chroma * (f(1) - abs(np.fmod(hp, f(2)) - f(1)))
    sector = int(np.floor(hp)) % 6
    r, g, b = [(chroma, x, 0), (x, chroma, 0), (0, chroma, x), (0, x, chroma), (x, 0, chroma),
               (chroma, 0, x)][sector]
    m = l - chroma / f(2)
    return [np.clip(f(v) + m, 0, 1) for v in (r, g, b)]


def luminance(rgb):
    lin = [v / f(12.92) if v <= f(0.03928) else ((v + f(0.055)) / f(1.055)) ** f(2.4) for v in rgb]
    return f(0.2126) * lin[0] + f(0.7152) * lin[1] + f(0.0722) * lin[2]


def contrast(fg, bg):
    b = to_rgb(bg)
    if fg[3] >= 1:
        comp = to_rgb(fg)
    elif fg[3] <= 0:
        comp = b
    else:
        a = fg[3]
        comp = [v * a + (f(1) - a) * w for v, w in zip(to_rgb(fg), b)]
    l1, l2 = luminance(comp), luminance(b)
    return (max(l1, l2) + f(0.05)) / (min(l1, l2) + f(0.05))


def readable(fg, bg):
    step = f(-0.01) if luminance(to_rgb(bg)) > f(0.18) else f(0.01)
    fg = list(fg)
    for _ in range(100):
        if contrast(fg, bg) >= f(4.5):
            break
        fg[2] = np.clip(fg[2] + step, f(0), f(1))
    return fg


DARK = ("#cf3236 #d93a3e #c42d31 #4b8dff #141416 #222225 #1b1b1e #2a2a2e #111113 #00000047 "
        "#ffffff12 #ffffff1f #2e2e33 #74747c #f4f4f5 #b4b4bc #8f8f98 #5c5c63 #3ecf7a #f0b429 "
        "#ff6b62 #6aa5ff #3ecf7a24 #f0b42924 #6aa5ff24 #0000007a #2f2f33 #f4f4f5 #ffffff1a "
        "#ffffff2e #ff6b62 #ffffff #ffffff21 #ffffff #0000002e #00000040 #3a3a3f #2c2c30 "
        "#00000040").split()
LIGHT = ("#d70a0f #c2090d #ad080c #2f7bf6 #ececef #f6f6f7 #fbfbfc #ffffff #e4e4e8 #0000000d "
         "#18181b0f #18181b1c #e4e4e7 #8e8e96 #18181b #52525b #6b6b74 #a1a1aa #16803c #a15c00 "
         "#c4231b #2457d6 #16803c1a #e08c0024 #2457d61a #0000005c #1f1f22 #f4f4f5 #ffffff1a "
         "#ffffff2e #ff6b62 #ffffff #ffffff #ffffff #0000002e #00000040 #ffffff #e6e6ea "
         "#0000000d").split()

for texts, subtle in ((DARK, 0.24), (LIGHT, 0.12)):
    accent, hover, active = (hex_colour(t) for t in texts[:3])
    const = [hex_colour(t) for t in texts[3:]]
    panel, background, surface = const[2], const[3], const[4]
    white, near_black = hex_colour("#ffffff"), hex_colour("#111113")
    cw = contrast(white, accent)
    on_accent = white if cw >= 4.5 or cw >= contrast(near_black, accent) else near_black
    text = readable(readable(accent, background), surface)
    ring = text[:3] + [text[3] * f(0.55)]
    while True:
        for ground in (panel, background, surface):
            if contrast(ring, ground) < f(3) and ring[3] < 1:
                ring[3] = min(f(1), ring[3] + f(0.05))
                break
        else:
            break
    sub = accent[:3] + [accent[3] * f(subtle)]
    for c in [accent, hover, active, on_accent, text, sub, ring] + const:
        print(" ".join(repr(float(v)) for v in c))
