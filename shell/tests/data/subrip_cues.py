"""Prints each cue of a SubRip file as "start --> end|text", the text's line breaks as "\\n".

A reader of its own, independent of the program's: numbered blocks separated by blank lines,
a "HH:MM:SS,mmm --> HH:MM:SS,mmm" line, then the text lines. Exits 1 on anything else.
"""
import re
import sys

TIMES = re.compile(r"^(\d{2}:\d{2}:\d{2},\d{3}) --> (\d{2}:\d{2}:\d{2},\d{3})$")


def main(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        text = f.read().replace("\r\n", "\n")
    blocks = [b for b in text.split("\n\n") if b.strip("\n")]
    for number, block in enumerate(blocks, start=1):
        lines = block.strip("\n").split("\n")
        if len(lines) < 3 or lines[0] != str(number):
            sys.exit(f"block {number} is not a cue: {lines!r}")
        times = TIMES.match(lines[1])
        if not times:
            sys.exit(f"block {number} has no times: {lines[1]!r}")
        print(f"{times.group(1)} --> {times.group(2)}|" + "\\n".join(lines[2:]))


main(sys.argv[1])
