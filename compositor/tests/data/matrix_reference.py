"""Layer matrices through parent chains, with numpy.

Input: one composition a line: "n" then per layer "id parent ax ay px py sx sy rotation"
(parent -1 for none). Output: per layer of each line, its six numbers a b c d e f, where the
layer's own matrix is translate(position) . rotate . scale . translate(-anchor) and each
ancestor's matrix (the first layer with the parent's id, then its parent, and so on) multiplies
it from the left, until an ancestor is missing, repeats one already applied, or 64 have been.
"""
import sys

import numpy as np


def translate(x, y):
    return np.array([[1.0, 0.0, x], [0.0, 1.0, y], [0.0, 0.0, 1.0]])


def own_matrix(layer):
    ax, ay, px, py, sx, sy, degrees = layer[2:]
    theta = degrees * 0.017453292519943295
    rotate = np.array([[np.cos(theta), -np.sin(theta), 0.0],
                       [np.sin(theta), np.cos(theta), 0.0], [0.0, 0.0, 1.0]])
    scale = np.diag([sx, sy, 1.0])
    return translate(px, py) @ rotate @ scale @ translate(-ax, -ay)


for line in sys.stdin:
    words = line.split()
    n = int(words[0])
    layers = []
    for i in range(n):
        w = words[1 + 9 * i: 10 + 9 * i]
        layers.append([int(w[0]), int(w[1])] + [float(v) for v in w[2:]])
    first = {}
    for layer in layers:
        first.setdefault(layer[0], layer)
    for layer in layers:
        m = own_matrix(layer)
        visited = [layer[0]]
        parent = layer[1]
        while parent >= 0 and parent not in visited and len(visited) < 65:
            ancestor = first.get(parent)
            if ancestor is None:
                break
            m = own_matrix(ancestor) @ m
            visited.append(parent)
            parent = ancestor[1]
        print(" ".join(repr(float(v)) for v in (m[0, 0], m[1, 0], m[0, 1], m[1, 1], m[0, 2], m[1, 2])))
