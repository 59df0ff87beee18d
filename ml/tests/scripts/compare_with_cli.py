"""Compares the runner's view of one engine run with whisper-cli's full JSON output.

compare_with_cli.py CLI.json OURS.txt END_OF_TEXT. OURS holds lines of tab-separated fields,
texts in hexadecimal UTF-8:
  L code                                  the detected language
  S t0 t1 text                            an engine segment
  T id t0 t1 t_dtw p text                 a token of the segment before
  G start end text                        a segment read into words (before edge moving)
  W start end probability text            a word of that segment
Prints each difference and exits 1 when there is one.
"""

import json
import sys

from words_reference import words_from_cli


def text(field):
    return bytes.fromhex(field).decode("utf-8", errors="replace")


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        cli = json.load(f)
    eot = int(sys.argv[3])
    language, segments, read = None, [], []
    with open(sys.argv[2]) as f:
        for line in f:
            kind, *fields = line.rstrip("\n").split("\t")
            if kind == "L":
                language = fields[0]
            elif kind == "S":
                segments.append({"t0": int(fields[0]), "t1": int(fields[1]),
                                 "text": text(fields[2]), "tokens": []})
            elif kind == "T":
                segments[-1]["tokens"].append({
                    "id": int(fields[0]), "t0": int(fields[1]), "t1": int(fields[2]),
                    "t_dtw": int(fields[3]), "p": float(fields[4]), "text": text(fields[5])})
            elif kind == "G":
                read.append({"start": float(fields[0]), "end": float(fields[1]),
                             "text": text(fields[2]), "words": []})
            elif kind == "W":
                read[-1]["words"].append({"start": float(fields[0]), "end": float(fields[1]),
                                          "probability": float(fields[2]),
                                          "text": text(fields[3])})
    faults = []
    if language != cli["result"]["language"]:
        faults.append(f"language {language!r} != {cli['result']['language']!r}")
    theirs = cli["transcription"]
    if len(segments) != len(theirs):
        faults.append(f"{len(segments)} segments != {len(theirs)}")
    for i, (ours, cs) in enumerate(zip(segments, theirs)):
        where = f"segment {i}"
        if ours["text"] != cs["text"]:
            faults.append(f"{where} text {ours['text']!r} != {cs['text']!r}")
        if (ours["t0"] * 10, ours["t1"] * 10) != (cs["offsets"]["from"], cs["offsets"]["to"]):
            faults.append(f"{where} times {ours['t0']},{ours['t1']} != {cs['offsets']}")
        if len(ours["tokens"]) != len(cs["tokens"]):
            faults.append(f"{where}: {len(ours['tokens'])} tokens != {len(cs['tokens'])}")
        for j, (ot, ct) in enumerate(zip(ours["tokens"], cs["tokens"])):
            w = f"{where} token {j}"
            for key in ("id", "text", "t_dtw"):
                if ot[key] != ct[key]:
                    faults.append(f"{w} {key} {ot[key]!r} != {ct[key]!r}")
            if "offsets" in ct and (ot["t0"] * 10, ot["t1"] * 10) != (
                    ct["offsets"]["from"], ct["offsets"]["to"]):
                faults.append(f"{w} times {ot['t0']},{ot['t1']} != {ct['offsets']}")
            if abs(ot["p"] - ct["p"]) > 1e-6:
                faults.append(f"{w} p {ot['p']} != {ct['p']}")
    expected = words_from_cli(cli, eot)
    if len(read) != len(expected):
        faults.append(f"{len(read)} segments with words != {len(expected)}")
    for i, (ours, ref) in enumerate(zip(read, expected)):
        where = f"read segment {i}"
        for key in ("text", "start", "end"):
            if ours[key] != ref[key]:
                faults.append(f"{where} {key} {ours[key]!r} != {ref[key]!r}")
        if len(ours["words"]) != len(ref["words"]):
            faults.append(f"{where}: words {[w['text'] for w in ours['words']]} != "
                          f"{[w['text'] for w in ref['words']]}")
        for j, (ow, rw) in enumerate(zip(ours["words"], ref["words"])):
            for key in ("text", "start", "end"):
                if ow[key] != rw[key]:
                    faults.append(f"{where} word {j} {key} {ow[key]!r} != {rw[key]!r}")
            if abs(ow["probability"] - rw["probability"]) > 1e-6:
                faults.append(f"{where} word {j} probability {ow['probability']} != "
                              f"{rw['probability']}")
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
