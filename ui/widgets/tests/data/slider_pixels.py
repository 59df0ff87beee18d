"""Reads a slider's picture: the centre of its white thumb on a row, and the colours around the
track's left edge (the gap inside the focus ring and the ring).

usage: slider_pixels.py PNG ROW TRACK_LEFT
prints: THUMB_CENTRE_X GAP_HEX RING_HEX
"""
import sys

import numpy
from PIL import Image


def main():
    path, row, left = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rgba = numpy.asarray(Image.open(path).convert("RGBA")).astype(int)
    line = rgba[row, :, :3]
    white = numpy.where((line == 255).all(axis=1))[0]
    # The thumb is the widest run of white pixels on the row.
    runs = numpy.split(white, numpy.where(numpy.diff(white) != 1)[0] + 1)
    thumb = max(runs, key=len)
    centre = (thumb[0] + thumb[-1] + 1) / 2
    gap = rgba[row, left - 1, :3]
    ring = rgba[row, left - 3, :3]
    print(f"{centre:.1f} #{gap[0]:02x}{gap[1]:02x}{gap[2]:02x} #{ring[0]:02x}{ring[1]:02x}{ring[2]:02x}")


main()
