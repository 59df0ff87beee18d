"""Prints pyphen's hyphenation points of words, the oracle of the hyphenation tests.

Usage: pyphen_points.py DICTIONARY LEFT RIGHT < WORDS

Reads one UTF-8 word a line and prints, for each, its points separated by spaces (an empty
line for none).
"""

import sys

import pyphen


def main(dictionary, left, right):
    hyphenator = pyphen.Pyphen(filename=dictionary, left=int(left), right=int(right))
    for line in sys.stdin.buffer.read().decode("utf-8").splitlines():
        print(" ".join(str(int(p)) for p in hyphenator.positions(line)))


if __name__ == "__main__":
    main(*sys.argv[1:])
