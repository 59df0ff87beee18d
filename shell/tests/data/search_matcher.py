"""The start screen's word matcher written from its rules, for the tests to compare with.

Reads lines of three hex-encoded UTF-8 fields (query, title, other text) and prints, per line,
the score or "none".
"""
import sys
import unicodedata

BASE = {}
for base, letters in [("a", "àáâãäåăą"), ("c", "çćč"), ("d", "ď"), ("e", "èéêëęě"), ("i", "ìíîï"),
                      ("l", "ĺľł"), ("n", "ñńň"), ("o", "òóôõöøő"), ("r", "ř"), ("s", "śşšș"),
                      ("t", "ţťț"), ("u", "ùúûüůű"), ("y", "ýÿ"), ("z", "źżž")]:
    for letter in letters:
        BASE[letter] = base

# The 25 characters of Unicode's White_Space, listed by hand: str.split() also splits at
# U+001C to U+001F.
SPACES = {chr(c) for c in [0x9, 0xA, 0xB, 0xC, 0xD, 0x20, 0x85, 0xA0, 0x1680, *range(0x2000, 0x200B),
                           0x2028, 0x2029, 0x202F, 0x205F, 0x3000]}


def lower(c):
    o = ord(c)
    if "A" <= c <= "Z":
        return chr(o + 0x20)
    if 0xC0 <= o <= 0xDE and o != 0xD7:
        return chr(o + 0x20)
    if o < 0x100:
        return c
    return c.lower()  # one character alone: no final-sigma context


def fold(text):
    return "".join(BASE.get(ch, ch) for c in text for ch in lower(c))


def runs(text, separates):
    out, current = [], ""
    for c in text:
        if separates(c):
            if current:
                out.append(current)
            current = ""
        else:
            current += c
    if current:
        out.append(current)
    return out


def alphanumeric(c):
    return unicodedata.category(c)[0] in "LN"


def match(query, title, other):
    words = runs(fold(query), lambda c: c in SPACES)
    if not words:
        return None
    title, other = fold(title), fold(other)
    title_words = runs(title, lambda c: not alphanumeric(c))
    score = 0
    for word in words:
        if any(w.startswith(word) for w in title_words):
            score += 3
        elif word in title:
            score += 2
        elif word in other:
            score += 1
        else:
            return None
    if title.startswith(fold(query.strip("".join(SPACES)))):
        score += 2
    return score


for line in sys.stdin:
    fields = line.split()
    query, title, other = (bytes.fromhex(f).decode("utf-8") if f != "-" else "" for f in fields)
    result = match(query, title, other)
    print("none" if result is None else result)
