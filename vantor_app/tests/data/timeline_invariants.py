"""Checks a project document, as the program writes it, for what every edit must keep, reading
times exactly as fractions: on each track the clips lie in start order without overlapping,
each lasting more than nothing from a source point at or after 0; every identifier of a
sequence, track, clip, transition and marker is used once and is at most the project's
next_id, the largest identifier handed out. Then prints each track of each sequence as
"<sequence id> <track name>: <start>+<length> ..." in start order, times in seconds. Usage:

    timeline_invariants.py DOCUMENT.json

Prints what is wrong and exits 1, or prints the tracks.
"""
import json
import sys
from fractions import Fraction


def main(path):
    with open(path) as f:
        document = json.load(f)
    timeline = document["timeline"]
    next_id = int(timeline["next_id"])
    seen = set()
    lines = []

    def use(kind, value):
        value = int(value)
        if value in seen:
            return f"the {kind} id {value} is used twice"
        if value > next_id:
            return f"the {kind} id {value} is above next_id {next_id}"
        seen.add(value)
        return None

    for sequence in timeline["sequences"]:
        wrong = use("sequence", sequence["id"])
        for marker in sequence.get("markers", []):
            wrong = wrong or use("marker", marker["id"])
        for kind in ("video_tracks", "audio_tracks"):
            for track in sequence[kind]:
                wrong = wrong or use("track", track["id"])
                end = None
                spans = []
                for clip in track["clips"]:
                    wrong = wrong or use("clip", clip["id"])
                    start, length = Fraction(clip["start"]), Fraction(clip["duration"])
                    if length <= 0:
                        wrong = wrong or f"clip {clip['id']} lasts {length}"
                    if Fraction(clip.get("source_in", "0")) < 0:
                        wrong = wrong or f"clip {clip['id']} starts before its source"
                    if end is not None and start < end:
                        wrong = wrong or f"clip {clip['id']} at {start} overlaps the clip before"
                    end = start + length
                    spans.append(f"{start}+{length}")
                for transition in track.get("transitions", []):
                    wrong = wrong or use("transition", transition["id"])
                lines.append(f"{sequence['id']} {track['name']}: {' '.join(spans)}")
        if wrong:
            print(wrong)
            return 1
    for line in lines:
        print(line)
    return 0


sys.exit(main(sys.argv[1]))
