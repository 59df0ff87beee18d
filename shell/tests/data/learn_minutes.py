"""A learn guide's reading time written from its rule, for the tests to compare with: words are
runs of characters outside Unicode's White_Space (the text's marks belong to the words they
touch), and the minutes are the words over 160 rounded up, at least 1.

Reads lines of hex-encoded UTF-8 fields (one guide's summary and block texts, "-" for an empty
one) and prints the words and the minutes of each line.
"""
import math
import re
import sys

# The 25 characters of White_Space, by hand: Python's own notion of space also takes U+001C to
# U+001F.
SPACES = "".join(chr(c) for c in [0x9, 0xA, 0xB, 0xC, 0xD, 0x20, 0x85, 0xA0, 0x1680,
                                   *range(0x2000, 0x200B), 0x2028, 0x2029, 0x202F, 0x205F, 0x3000])
WORD = re.compile(f"[^{re.escape(SPACES)}]+")

for line in sys.stdin:
    fields = [b"" if f == "-" else bytes.fromhex(f) for f in line.split()]
    words = sum(len(WORD.findall(field.decode("utf-8"))) for field in fields)
    print(words, max(1, math.ceil(words / 160)))
