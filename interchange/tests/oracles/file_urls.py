# The file URL conversions by urllib.parse, for comparison. Each input line is an operation
# and a hex-encoded argument; each output line the hex-encoded result.
#   url HEX   a path's bytes to "file://" + quote(path, safe="/:~")
#   path HEX  a URL text to the path it names, unquoted and read as UTF-8 with replacement
import sys
from urllib.parse import quote, unquote_to_bytes

for line in sys.stdin:
    op, arg = line.split()
    data = bytes.fromhex(arg) if arg != "-" else b""
    if op == "url":
        out = "file://" + ("" if data.startswith(b"/") else "/") + quote(data, safe="/:~")
        result = out.encode()
    else:
        if data.startswith(b"file://"):
            rest = data[7:]
            if rest.startswith(b"localhost"):
                rest = rest[9:]
            result = unquote_to_bytes(rest).decode("utf-8", "replace").encode()
        else:
            result = data
    print(result.hex() if result else "-")
