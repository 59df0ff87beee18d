"""Keyframe curves evaluated in high precision, as an independent reference.

Each input line is one built animation and the times to sample it at:

    kind nkeys {time v.. in_speed in_influence out_speed out_influence auto roving eased interp}
    before_count before_mode after_count after_mode noise [frequency amplitude persistence
    octaves seed] ntimes t..

kind 0 is a scalar, 1 a point, 2 a point moving along a curved (spatial) path; interp 0 linear,
1 bezier, 2 hold; a mode of 255 means no repeat; noise 0 or 1. Every number is written so that
it reads back exactly.

For each time the output line holds the sampled numbers, then two error scales of the sample:
how much a "continue" repeat magnifies errors of the curve at the edge (1 elsewhere), and the
error that the curve solver's own tolerance allows: the solver under test stops once its time is
within max(dt, 1) x 1e-10 seconds, which moves the value by up to that much times the curve's
slope (doubled, and carried through the path of a curved segment).

The Bezier curve in the (time, value) plane is solved for its parameter by bisection to 2^-100
(below 1e-30) in exact integer arithmetic; arc lengths come from 32 chords; everything else is
computed with 40 significant digits.
"""
import sys

from mpmath import mp, mpf, floor, sqrt, isfinite, fmod

mp.dps = 40

LINEAR, BEZIER, HOLD = 0, 1, 2
CYCLE, PING_PONG, OFFSET, CONTINUE = 0, 1, 2, 3
MASK64 = (1 << 64) - 1
THIRD = mpf(1) / 3


class Key:
    pass


def solve_time(c1, c2, c3, x):
    """The s in [0, 1] with c1 s + c2 s^2 + c3 s^3 = x (increasing on [0, 1] for influences in
    0..1), by bisection over s = m / 2^100 with every coefficient as an exact integer."""
    terms = []
    for v in (mpf(c1), mpf(c2), mpf(c3), mpf(x)):
        man, exp = v.man_exp  # the magnitude's
        terms.append((-man if v < 0 else man, exp))
    low_exp = min(e for _, e in terms)
    a1, a2, a3, ax = (m << (e - low_exp) for m, e in terms)
    bits = 100
    low, high = 0, 1 << bits
    while high - low > 1:
        m = (low + high) >> 1
        if ((a3 * m + (a2 << bits)) * m + (a1 << 2 * bits)) * m > ax << 3 * bits:
            high = m
        else:
            low = m
    return mpf(low + high) / 2 ** (bits + 1)


def parse(line):
    words = line.split()
    pos = 0

    def take():
        nonlocal pos
        pos += 1
        return words[pos - 1]

    kind = int(take())
    parts = 1 if kind == 0 else 2
    keys = []
    for _ in range(int(take())):
        k = Key()
        k.time = mpf(float(take()))
        k.value = [mpf(float(take())) for _ in range(parts)]
        k.in_speed, k.in_influence = mpf(float(take())), mpf(float(take()))
        k.out_speed, k.out_influence = mpf(float(take())), mpf(float(take()))
        k.auto, k.roving, k.eased, k.interp = (int(take()) for _ in range(4))
        keys.append(k)
    before = (int(take()), int(take()))
    after = (int(take()), int(take()))
    noise = None
    if int(take()):
        noise = (mpf(float(take())), mpf(float(take())), mpf(float(take())),
                 int(take()), int(take()))
    times = [float(take()) for _ in range(int(take()))]
    return kind, keys, before, after, noise, times


def distance(a, b):
    return sqrt(sum((y - x) ** 2 for x, y in zip(a, b)))


def bezier(p0, p1, p2, p3, s):
    u = 1 - s
    return [u ** 3 * a + 3 * u * u * s * b + 3 * u * s * s * c + s ** 3 * d
            for a, b, c, d in zip(p0, p1, p2, p3)]


class Curve:
    def __init__(self, kind, keys):
        n = len(keys)
        self.scalar = kind == 0
        self.values = [k.value for k in keys]
        self.tables = [None] * max(n - 1, 0)
        self.dist = [mpf(0)] * max(n - 1, 0)
        zero = [mpf(0)] * len(self.values[0])
        self.tin = [zero] * n
        self.tout = [zero] * n
        if kind == 2:
            for k in range(1, n - 1):
                d1 = distance(self.values[k - 1], self.values[k])
                d2 = distance(self.values[k], self.values[k + 1])
                v = d1 + d2
                if v > 0:
                    chord = [b - a for a, b in zip(self.values[k - 1], self.values[k + 1])]
                    self.tin[k] = [-c * d1 / (3 * v) for c in chord]
                    self.tout[k] = [c * d2 / (3 * v) for c in chord]
        for i in range(n - 1):
            a, b = self.values[i], self.values[i + 1]
            if kind == 0:
                self.dist[i] = b[0] - a[0]
            elif kind == 1:
                self.dist[i] = distance(a, b)
            else:
                controls = self.controls(i)
                table = [mpf(0)]
                for j in range(1, 33):
                    table.append(table[-1] + distance(bezier(*controls, mpf(j - 1) / 32),
                                                      bezier(*controls, mpf(j) / 32)))
                self.tables[i] = table
                self.dist[i] = table[32]
        self.times = [k.time for k in keys]
        anchors = [j for j in range(n) if j == 0 or j == n - 1 or not keys[j].roving]
        for a, b in zip(anchors, anchors[1:]):
            if b - a < 2:
                continue
            total = sum(abs(self.dist[i]) for i in range(a, b))
            ta, tb = self.times[a], self.times[b]
            for j in range(a + 1, b):
                if total == 0:
                    self.times[j] = ta + (tb - ta) * (j - a) / (b - a)
                else:
                    covered = sum(abs(self.dist[i]) for i in range(a, j))
                    self.times[j] = ta + (tb - ta) * (mpf('0.02') * (j - a) / (b - a)
                                                      + mpf('0.98') * covered / total)
        self.eased = [k.eased for k in keys]
        self.interp = [k.interp for k in keys]
        self.sin, self.sout, self.win, self.wout = [], [], [], []
        t = self.times
        for k, key in enumerate(keys):
            last = k == n - 1
            if key.auto or (k > 0 and key.roving and not last):
                if k == 0:
                    speed = self.dist[0] / (t[1] - t[0]) if n > 1 else mpf(0)
                elif last:
                    speed = self.dist[k - 1] / (t[k] - t[k - 1])
                else:
                    p, q = self.dist[k - 1], self.dist[k]
                    if self.scalar:
                        if not key.roving and p * q <= 0:
                            speed = mpf(0)
                        else:
                            speed = (p + q) / (t[k + 1] - t[k - 1])
                    else:
                        speed = (abs(p) + abs(q)) / (t[k + 1] - t[k - 1])
                self.sin.append(speed)
                self.sout.append(speed)
                self.win.append(THIRD)
                self.wout.append(THIRD)
                if k > 0 and key.roving and not last:
                    self.eased[k] = 1
                    if self.interp[k] != HOLD:
                        self.interp[k] = BEZIER
            else:
                self.sin.append(key.in_speed)
                self.sout.append(key.out_speed)
                self.win.append(key.in_influence)
                self.wout.append(key.out_influence)

    def controls(self, i):
        a, b = self.values[i], self.values[i + 1]
        return (a, [x + y for x, y in zip(a, self.tout[i])],
                [x + y for x, y in zip(b, self.tin[i + 1])], b)

    def evaluate(self, t):
        n = len(self.times)
        if n == 1 or t <= self.times[0]:
            return list(self.values[0]), 0
        if t >= self.times[-1]:
            return list(self.values[-1]), 0
        i = max(j for j in range(n - 1) if self.times[j] <= t)
        if self.interp[i] == HOLD:
            return list(self.values[i]), 0
        dt = self.times[i + 1] - self.times[i]
        if dt <= 0:
            return list(self.values[i + 1]), 0
        x = min(max(t - self.times[i], mpf(0)), dt)
        d = self.dist[i]
        solver_error = 0
        if self.interp[i] == LINEAR and not self.eased[i + 1]:
            offset = x * d / dt
        else:
            if self.interp[i] == BEZIER:
                p1 = (self.wout[i] * dt, self.sout[i] * self.wout[i] * dt)
            else:
                p1 = (dt / 3, d / 3)
            if self.eased[i + 1]:
                w = self.win[i + 1]
                p2 = (dt - w * dt, d - self.sin[i + 1] * w * dt)
            else:
                p2 = (dt - dt / 3, d - d / 3)
            s = solve_time(3 * p1[0], 3 * p2[0] - 6 * p1[0], dt + 3 * p1[0] - 3 * p2[0], x)
            u = 1 - s
            offset = 3 * u * u * s * p1[1] + 3 * u * s * s * p2[1] + s ** 3 * d
            time_slope = 3 * u * u * p1[0] + 6 * u * s * (p2[0] - p1[0]) + 3 * s * s * (dt - p2[0])
            value_slope = 3 * u * u * p1[1] + 6 * u * s * (p2[1] - p1[1]) + 3 * s * s * (d - p2[1])
            slope = abs(value_slope / time_slope) if time_slope != 0 else mpf('inf')
            solver_error = 2 * slope * max(dt, 1) * mpf('1e-10')
        a, b = self.values[i], self.values[i + 1]
        if self.scalar:
            return [a[0] + offset], solver_error
        if abs(d) < mpf('1e-12'):
            return list(a), 0
        frac = offset / d
        table = self.tables[i]
        if table is None:
            return [p + (q - p) * frac for p, q in zip(a, b)], solver_error
        if frac < 0 or frac > 1 or table[32] <= 0:
            s, rate = frac, 1  # rate: ds / dfrac
        else:
            target = frac * table[32]
            k = next((j for j in range(33) if table[j] >= target), 33)
            k = min(max(k, 1), 32)
            lo, hi = table[k - 1], table[k]
            s = (k - 1 + ((target - lo) / (hi - lo) if hi > lo else 0)) / mpf(32)
            rate = table[32] / (32 * (hi - lo)) if hi > lo else 0
        p0, p1, p2, p3 = self.controls(i)
        u = 1 - s
        speed = max(abs(3 * u * u * (b - a) + 6 * u * s * (c - b) + 3 * s * s * (e - c))
                    for a, b, c, e in zip(p0, p1, p2, p3))
        # An error in the offset moves the point by speed x rate / d times as much.
        return bezier(p0, p1, p2, p3, s), solver_error * speed * rate / d

    def repeat(self, first, last, mode, after, t):
        """The repeated numbers, how much the continuation magnifies edge errors, and the
        solver's error allowance."""
        start, end = self.times[first], self.times[last]
        period = end - start
        if period <= 0:
            return self.evaluate(t) + (1,)
        cycles = floor((t - start) / period)
        phase = (t - start) - period * cycles
        if mode == CYCLE:
            return self.evaluate(start + phase) + (1,)
        if mode == PING_PONG:
            r = fmod(cycles, 2)
            if r < 0:
                r += 2
            return self.evaluate(start + phase if r < 1 else end - phase) + (1,)
        if mode == OFFSET:
            out, error = self.evaluate(start + phase)
            a, b = self.values[first], self.values[last]
            return [v + (q - p) * cycles for v, p, q in zip(out, a, b)], error, 1
        edge = end if after else start
        eps = min(period / 4, mpf('0.001'))
        inner, inner_error = self.evaluate(edge - eps if after else edge + eps)
        e, edge_error = self.evaluate(edge)
        if after:
            out = [y + (y - z) / eps * (t - edge) for y, z in zip(e, inner)]
        else:
            out = [y + (z - y) / eps * (t - edge) for y, z in zip(e, inner)]
        gain = 1 + abs(t - edge) / eps
        return out, (inner_error + edge_error) * gain, gain


def noise_value(noise, seed, t):
    frequency, amplitude, persistence, octaves, _ = noise
    total = sum_ = mpf(0)
    weight = mpf(1)
    f = frequency
    for k in range(max(octaves, 1)):
        x = t * f
        i = int(floor(x))
        w = x - floor(x)
        h = ((seed + 1013 * k) % 2 ** 32) * 0xC2B2AE3D27D4EB4F & MASK64

        def gradient(j):
            z = ((j & MASK64) * 0x9E3779B97F4A7C15 & MASK64) ^ h
            z = ((z ^ (z >> 31)) * 0xBF58476D1CE4E5B9) & MASK64
            r = (z >> 11) ^ (z >> 40)
            return 2 * mpf(r) / 2 ** 53 - 1

        fade = w ** 3 * (w * (6 * w - 15) + 10)
        g0, g1 = gradient(i), gradient(i + 1)
        sum_ += 2 * (g0 * w + fade * (g1 * (w - 1) - g0 * w)) * weight
        total += weight
        weight *= persistence
        f *= 2
    return amplitude * sum_ / total if total > 0 else mpf(0)


def sample(curve, before, after, noise, time):
    t0, tn = curve.times[0], curve.times[-1]
    t = mpf(time) if isfinite(time) else t0
    n = len(curve.times)
    last = n - 1
    if t > tn and n >= 2 and after[1] != 255:
        count = after[0]
        first = last - count if count != 0 and last >= count else 0
        out, error, gain = curve.repeat(first, last, after[1], True, t)
    elif t < t0 and n >= 2 and before[1] != 255:
        count = before[0]
        out, error, gain = curve.repeat(0, count if count != 0 and count < last else last,
                                        before[1], False, t)
    else:
        out, error = curve.evaluate(t)
        gain = 1
    if noise is not None:
        out = [v + noise_value(noise, (noise[4] + 7919 * p) % 2 ** 32, t)
               for p, v in enumerate(out)]
    return out, gain, error


def main():
    for line in sys.stdin:
        kind, keys, before, after, noise, times = parse(line)
        curve = Curve(kind, keys)
        for time in times:
            out, gain, error = sample(curve, before, after, noise, time)
            print(" ".join(repr(float(v)) for v in out), repr(float(gain)), repr(float(error)))


main()
