"""The speech panel's word buttons in the real lumora window, driven by xdotool on a virtual
display: the demo saved with a transcript of its narrator's first line (the words as the
sequence's extras hold them), opened again, shows the words in the Captions workspace as
buttons named by their text on the accessibility bus; a click on "drove" and a Shift click on
"until", each found there by its name, name the button "Cut out 3 words", which takes those
words out of the transcript and their time out of the timeline; "Make captions again" writes
one caption from the words left, toasting "1 caption written" as an alert on the bus, and Ctrl+S
writes both edits. Usage:

    editor_speech.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH [PICTURES [light|dark]]

SCRATCH is an empty folder for the program's home. With PICTURES, screenshots of the words
selected and of the toast are written there, in the light or dark look, for a person to look
at. Prints what went wrong and exits 1, or prints "ok".
"""
import json
import os
import sys
import time
import zipfile
from fractions import Fraction

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from accessibility_bus import heard, listen_for_alerts
from program_session import (clips_of, demo_file, end_program, find, killed_if_running, lookup,
                             run_script, start_with_preferences, wait_for_save)
from window_pointer import extents, screenshot, xdotool

# "We drove north until the roads ran out.", one word every 0.4 s from 3 s on.
WORDS = ["We", "drove", "north", "until", "the", "roads", "ran", "out."]


def transcript():
    return {"language": "en",
            "words": [{"s": 3 + 0.4 * i, "e": 3.3 + 0.4 * i, "t": t} for i, t in enumerate(WORDS)]}


def document_of(project):
    with zipfile.ZipFile(project) as container:
        return json.loads(container.read("document.json"))


def with_transcript(project):
    """Rewrites the saved project with the transcript among its sequence's extras."""
    with zipfile.ZipFile(project) as container:
        entries = [(info, container.read(info.filename)) for info in container.infolist()]
    document = json.loads(dict((i.filename, b) for i, b in entries)["document.json"])
    document["timeline"]["sequences"][0]["transcript"] = transcript()
    with zipfile.ZipFile(project + ".new", "w") as container:
        for info, data in entries:
            if info.filename == "document.json":
                data = json.dumps(document).encode()
            container.writestr(info, data)
    os.replace(project + ".new", project)


def click_at(node):
    x, y, w, h = extents(node)
    xdotool("mousemove", x + w // 2, y + h // 2, "click", 1)
    time.sleep(0.4)


def words_walk(project, picture):
    """What went wrong with the word buttons, or None."""
    click_at(find("radio button", "Captions"))
    none = lookup("push button", "Cut out 0 words", 10)
    if none is None:
        return "the Captions workspace shows no 'Cut out 0 words' button under the words"
    # Each word is a button named by its text on the bus: found there, clicked where it lies.
    first, last = lookup("push button", "drove", 10), lookup("push button", "until", 10)
    if first is None or last is None:
        return "the words 'drove' and 'until' are not buttons named by their text on the bus"
    click_at(first)
    xdotool("keydown", "shift")
    click_at(last)
    xdotool("keyup", "shift")
    cut = lookup("push button", "Cut out 3 words", 10)
    if cut is None:
        return "a click and a Shift click over three words did not name 'Cut out 3 words'"
    if picture:
        screenshot(picture("words-selected"))
    before = clips_of(project)
    click_at(cut)
    remake = find("push button", "Make captions again", 10)
    alerts = listen_for_alerts()
    click_at(remake)
    if lookup("alert", "1 caption written", 10) is None:
        return "'Make captions again' did not toast '1 caption written'"
    if not heard(alerts, "1 caption written", 10):
        return f"the toast was not announced as it showed (alerts heard: {alerts!r})"
    if picture:
        screenshot(picture("captions-written"))
    saved_at = os.stat(project).st_mtime_ns
    xdotool("key", "ctrl+s")
    if not wait_for_save(project, saved_at):
        return "Ctrl+S did not write the project after the word edits"
    timeline = document_of(project)["timeline"]["sequences"][0]
    left = [w["t"] for w in timeline.get("transcript", {}).get("words", [])]
    if left != [WORDS[0], *WORDS[4:]]:
        return f"the saved transcript holds {left}"
    # The three words' time, on the frame grid, left the sequence: its end moved back.
    end = lambda clips: max(c[0] + c[1] for c in clips.values())  # noqa: E731
    gone = end(before) - end(clips_of(project))
    if gone != Fraction(6, 5):
        return f"the cut took {gone} s from the timeline's end, not 1.2 s"
    captions = json.dumps(timeline.get("captions"))
    if "We the roads ran out." not in captions or "drove" in captions:
        return f"the captions made again read {captions}"
    return None


def inner(lumora, scratch, pictures=None, look="light"):
    preferences = {"welcomed": True, "advanced": True, "appearance": look}
    environment = {"VANTOR_NO_AUDIO": "1"}
    program, data, failure = start_with_preferences([lumora, "--demo"], scratch, preferences,
                                                    environment)
    if failure:
        print(failure)
        return 1
    project = demo_file(data)
    with killed_if_running(program):
        find("push button", "Dawn.png")
        end_program(program)
    with_transcript(project)
    program, _, failure = start_with_preferences([lumora, project], scratch, preferences,
                                                 environment)
    if failure:
        print(failure)
        return 1
    picture = (lambda name: os.path.join(pictures, f"lumora-xvfb-{name}-{look}.png")) \
        if pictures else None
    with killed_if_running(program):
        find("push button", "Dawn.png")
        wrong = words_walk(project, picture)
        if wrong:
            print(wrong)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    run_script(__file__, inner)
