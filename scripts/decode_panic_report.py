#!/usr/bin/env python3
"""Decodes the place line of Lumora's crash report "last-panic.txt".

Usage: decode_panic_report.py REPORT [SCRAMBLE_HEADER]
Prints the report with its second line decoded to "file:line:col". The key and seed are read
from shell/include/shell/panic_scramble.hpp (or the header given).
"""
import pathlib
import re
import sys

MASK = (1 << 64) - 1


def constants(header):
    text = pathlib.Path(header).read_text()
    key = int(re.search(r"kPanicKey = (0x[0-9a-fA-F']+)", text).group(1).replace("'", ""), 16)
    seed = int(re.search(r"kPanicSeed = (0x[0-9a-fA-F']+)ULL", text).group(1).replace("'", ""), 16)
    return key, seed


def decode(hex_text, key, seed):
    data = bytearray(bytes.fromhex(hex_text))
    if not data:
        return ""
    data[0] ^= key
    state = seed
    for i in range(1, len(data)):
        state ^= state >> 12
        state = (state ^ (state << 25)) & MASK
        state ^= state >> 27
        data[i] ^= ((state * 0x2545F4914F6CDD1D) & MASK) >> 56
    return data.decode("utf-8", errors="replace")


def main():
    report = pathlib.Path(sys.argv[1]).read_bytes().decode("utf-8", errors="replace")
    default = pathlib.Path(__file__).resolve().parent.parent / "shell/include/shell/panic_scramble.hpp"
    key, seed = constants(sys.argv[2] if len(sys.argv) > 2 else default)
    lines = report.split("\n")
    if len(lines) > 1:
        lines[1] = decode(lines[1], key, seed)
    sys.stdout.write("\n".join(lines))


main()
