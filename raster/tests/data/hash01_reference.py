# The position hash from its published steps, in Python integers: reads little-endian
# (int32 x, int32 y, uint32 seed) triples and writes one float32 per triple.
import struct
import sys

M = 0xFFFFFFFF


def hash01(x, y, seed):
    h = ((x & M) * 0x9E3779B1 & M) ^ ((y & M) * 0x85EBCA77 & M) ^ (seed * 0xC2B2AE3D & M)
    h ^= h >> 15
    h = h * 0x2C1B3C6D & M
    h ^= h >> 12
    h = h * 0x297A2D39 & M
    h ^= h >> 15
    return (h >> 8) / 16777216.0


data = open(sys.argv[1], "rb").read()
out = bytearray()
for x, y, seed in struct.iter_unpack("<iiI", data):
    out += struct.pack("<f", hash01(x, y, seed))
open(sys.argv[2], "wb").write(out)
