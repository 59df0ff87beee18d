"""The learn guides in the real lumora window on a virtual display, light and dark as
LUMORA_APPEARANCE asks: the start screen's Learn page lists the thirteen guides as buttons a screen
reader names by their titles; the "Add captions" card opens its article, whose "Show me" copies
the interview sample into the data folder, opens it in the Captions workspace and shows the coach
mark. Screenshots of the Learn page and of the coach mark go to PICTURES for a person to look at;
the dark ones must be darker than the light ones. Usage:

    learn_guides.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH PICTURES

SCRATCH is an empty folder for the program's home. Prints what went wrong and exits 1, or prints
"ok".
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (click, find, in_both_looks, killed_if_running, lookup, lookup_where,
                             run_script, start_with_preferences)

# The guides in the order of the catalogue, by their English titles.
TITLES = [
    "Start a video", "Play and find your way", "Cut and trim clips", "Export your video",
    "Add a title", "Add captions", "Edit a talk by its words", "Fix the colour of a clip",
    "Make a vertical video", "Add effects and transitions", "Speed up, slow down or freeze",
    "Add music under speech", "Set the volume and fades",
]


def screenshot(path):
    time.sleep(1)  # the last frame's fades
    subprocess.run(["import", "-window", "root", path], check=True)


def mean_lightness(path):
    """The picture's mean grey level, 0 (black) to 1 (white), as ImageMagick reads it."""
    out = subprocess.run(["convert", path, "-colorspace", "Gray", "-format", "%[fx:mean]",
                          "info:"], capture_output=True, text=True, check=True).stdout
    return float(out)


def selected(node):
    import pyatspi

    states = node.getState()
    return states.contains(pyatspi.STATE_SELECTED) or states.contains(pyatspi.STATE_CHECKED)


def learn_page():
    """The Learn item of the start screen shows the page; each guide is a button named by its
    title. What went wrong, or None."""
    click(find("page tab", "Learn"))
    for title in TITLES:
        if lookup("push button", title, 30 if title == TITLES[0] else 2) is None:
            return f"the Learn page has no button named {title!r}"
    return None


def captions_demo(data):
    """"Add captions", then its "Show me": the interview is copied and opened in the Captions
    workspace under the coach mark. What went wrong, or None."""
    click(find("push button", "Add captions"))
    show_me = lookup("push button", "Show me", 30)
    if show_me is None:
        return "the \"Add captions\" card opened no article with \"Show me\""
    click(show_me)
    copied = os.path.join(data, "samples", "Short interview.mp4")
    if lookup("push button", "Done", 30) is None or lookup("push button", "Skip tour", 5) is None:
        return "\"Show me\" showed no coach mark with \"Done\" and \"Skip tour\""
    if not os.path.isfile(copied):
        return f"\"Show me\" did not copy the interview to {copied}"
    workspace = lookup_where(lambda n: n.name == "Captions" and selected(n), 10)
    if workspace is None:
        return "the demo did not switch to the Captions workspace"
    return None


def one_look(lumora, scratch, pictures, look):
    """Both walks in `look`; what went wrong, or None."""
    home = os.path.join(scratch, look)
    os.makedirs(home)
    program, data, failure = start_with_preferences(
        [lumora], home, {"welcomed": True}, {"LUMORA_APPEARANCE": look})
    if failure:
        return failure
    with killed_if_running(program):
        wrong = learn_page()
        if wrong:
            return wrong
        screenshot(os.path.join(pictures, f"lumora-xvfb-learn-{look}.png"))
        wrong = captions_demo(data)
        if wrong:
            return wrong
        screenshot(os.path.join(pictures, f"lumora-xvfb-captions-coach-{look}.png"))
    return None


def dark_pictures_darker(pictures):
    for shot in ("learn", "captions-coach"):
        light, dark = (mean_lightness(os.path.join(pictures, f"lumora-xvfb-{shot}-{look}.png"))
                       for look in ("light", "dark"))
        if not dark < light - 0.2:
            return (f"the dark {shot} picture is not darker than the light one ({dark} against "
                    f"{light})")
    return None


def inner(lumora, scratch, pictures):
    return in_both_looks(one_look, lumora, scratch, pictures,
                         after=lambda: dark_pictures_darker(pictures))


run_script(__file__, inner)
