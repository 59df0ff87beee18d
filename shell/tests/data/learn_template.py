"""Reference expansion of the learn guides' marked texts, written from their four rules.

Input lines, hexadecimal fields ("-" for empty):
  app NAME                  the display name put in for "{app}"
  key NAME TEXT             the display text of a keystroke name
  text SOURCE               a text to expand
Output, one line per "text": the expanded text, then each span as start:end:kind (L or K).
"""

import sys

NARROW = "\u202f".encode()


def unhex(field):
    return b"" if field == "-" else bytes.fromhex(field)


def char_length(data, at):
    lead = data[at]
    for length, mask, value in ((1, 0x80, 0x00), (2, 0xE0, 0xC0), (3, 0xF0, 0xE0), (4, 0xF8, 0xF0)):
        if lead & mask == value:
            try:
                data[at:at + length].decode("utf-8")
                return length
            except UnicodeDecodeError:
                return 1
    return 1


def expand(source, app, keys):
    out = bytearray()
    spans = []
    at = 0
    while at < len(source):
        if source.startswith(b"[", at):
            close = source.find(b"]", at + 1)
            if close >= 0:
                start = len(out)
                out += source[at + 1:close]
                spans.append((start, len(out), "L"))
                at = close + 1
                continue
        elif source.startswith(b"{key:", at):
            close = source.find(b"}", at + 5)
            if close >= 0:
                start = len(out)
                out += NARROW + keys[source[at + 5:close]] + NARROW
                spans.append((start, len(out), "K"))
                at = close + 1
                continue
        elif source.startswith(b"{app}", at):
            out += app
            at += 5
            continue
        length = char_length(source, at)
        out += source[at:at + length]
        at += length
    return bytes(out), spans


def main():
    app = b""
    keys = {}
    for line in sys.stdin:
        fields = line.split()
        if fields[0] == "app":
            app = unhex(fields[1])
        elif fields[0] == "key":
            keys[unhex(fields[1])] = unhex(fields[2])
        else:
            text, spans = expand(unhex(fields[1]), app, keys)
            parts = [text.hex() or "-"] + [f"{s}:{e}:{k}" for s, e, k in spans]
            print(" ".join(parts))


main()
