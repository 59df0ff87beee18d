# The cues of a caption file as Debian's python3-srt or python3-webvtt reads them, one line
# each: start and end in milliseconds, the hex-encoded text ("-" when empty) and, for WebVTT,
# the hex-encoded name of the first voice span ("none" when there is none).
#   caption_files.py srt|vtt FILE
import html
import re
import sys
from datetime import timedelta

kind, path = sys.argv[1], sys.argv[2]


def hexed(text):
    return text.encode().hex() if text else "-"


if kind == "srt":
    import srt

    with open(path, encoding="utf-8") as f:
        for cue in srt.parse(f.read()):
            ms = lambda t: t // timedelta(milliseconds=1)
            print(ms(cue.start), ms(cue.end), hexed(cue.content))
else:
    import webvtt

    def ms(stamp):
        h, m, s = stamp.split(":")
        return (int(h) * 3600 + int(m) * 60) * 1000 + round(float(s) * 1000)

    for cue in webvtt.read(path):
        voice = re.search(r"<v(?:\.[^ >]*)? ([^>]*)>", cue.raw_text)
        speaker = hexed(voice.group(1).strip()) if voice and voice.group(1).strip() else "none"
        print(ms(cue.start), ms(cue.end), hexed(html.unescape(cue.text)), speaker)
