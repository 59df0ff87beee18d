"""Reference pictures for the thumbnail tests.

  resize IN OUT W H   writes IN reduced to W x H by Pillow's box filter as raw RGBA bytes
  huge OUT            writes a PNG that declares 9000 x 9000 pixels and holds no image data
"""
import struct
import sys
import zlib

from PIL import Image


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


if sys.argv[1] == "resize":
    picture = Image.open(sys.argv[2]).convert("RGBA")
    size = (int(sys.argv[4]), int(sys.argv[5]))
    with open(sys.argv[3], "wb") as out:
        out.write(picture.resize(size, Image.BOX).tobytes())
elif sys.argv[1] == "huge":
    header = struct.pack(">IIBBBBB", 9000, 9000, 8, 6, 0, 0, 0)
    with open(sys.argv[2], "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IEND", b""))
