"""Prints each caption of a SubRip or WebVTT file as "start_ms end_ms text", read by python3-srt
or python3-webvtt (by the file's extension), text lines joined by "|"."""

import sys

path = sys.argv[1]
if path.endswith(".vtt"):
    import webvtt

    def ms(stamp):
        h, m, s = stamp.split(":")
        return round((int(h) * 3600 + int(m) * 60 + float(s)) * 1000)

    for caption in webvtt.read(path):
        print(ms(caption.start), ms(caption.end), "|".join(caption.lines))
else:
    import srt

    with open(path, encoding="utf-8") as f:
        for caption in srt.parse(f.read()):
            print(round(caption.start.total_seconds() * 1000),
                  round(caption.end.total_seconds() * 1000),
                  caption.content.replace("\n", "|"))
