"""Words from whisper-cli's full JSON output, as an independent reference.

words_reference.py CLI.json END_OF_TEXT: prints {"segments": [{"text", "start", "end",
"words": [{"text", "start", "end", "probability"}]}]} for the segments that hold words, with
tokens at or above END_OF_TEXT left out, alignment times used when every token has one, and
tokens grouped into words at a leading space before anything but ASCII punctuation.
"""

import json
import string
import sys


def words_from_cli(cli, eot):
    segments = []
    for seg in cli["transcription"]:
        seg_start = seg["offsets"]["from"] / 1000.0
        seg_end = seg["offsets"]["to"] / 1000.0
        tokens = []
        for tok in seg["tokens"]:
            if tok["id"] >= eot:
                continue
            tokens.append({
                "text": tok["text"],
                "start": tok["offsets"]["from"] / 1000.0,
                "end": tok["offsets"]["to"] / 1000.0,
                "dtw": tok["t_dtw"] / 100.0,
                "has_dtw": tok["t_dtw"] >= 0,
                "p": tok["p"],
            })
        if tokens and all(t["has_dtw"] for t in tokens):
            prev = seg_start
            for t in tokens:
                t["end"] = max(t["dtw"], prev)
                t["start"] = max(prev, t["end"] - 1.0)
                prev = t["end"]
        words = []
        for t in tokens:
            text = t["text"].strip()
            if not text:
                continue
            if not words or (t["text"].startswith(" ") and
                             any(c not in string.punctuation for c in text)):
                words.append({"text": text, "start": t["start"],
                              "end": max(t["end"], t["start"]), "ps": [t["p"]]})
            else:
                w = words[-1]
                w["text"] += text
                w["end"] = max(w["end"], t["end"])
                w["ps"].append(t["p"])
        if not words:
            continue
        for w in words:
            w["probability"] = sum(w["ps"]) / len(w["ps"])
            del w["ps"]
        text = seg["text"].strip()
        segments.append({"text": text, "start": seg_start, "end": seg_end, "words": words})
    return segments


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        cli = json.load(f)
    print(json.dumps({"segments": words_from_cli(cli, int(sys.argv[2]))}))


if __name__ == "__main__":
    main()
