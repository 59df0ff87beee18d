"""xorshift64* key stream over bytes, written independently of the C++ code.

Reads lines "seed hex-bytes" (seed in decimal, bytes in hexadecimal, "-" for none) and prints
the transformed bytes of each line in hexadecimal ("-" for none).
"""
import sys

MASK = (1 << 64) - 1


def transform(data, seed):
    x = seed
    out = bytearray()
    for byte in data:
        x ^= x >> 12
        x ^= (x << 25) & MASK
        x ^= x >> 27
        out.append(byte ^ (((x * 0x2545F4914F6CDD1D) & MASK) >> 56))
    return bytes(out)


for line in sys.stdin:
    seed_text, hex_text = line.split()
    data = b"" if hex_text == "-" else bytes.fromhex(hex_text)
    result = transform(data, int(seed_text))
    print(result.hex() if result else "-")
