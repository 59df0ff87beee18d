"""Tabs of the real lumora window, driven through the accessibility bus on a virtual display: the
start screen's "Square" card opens a tab "Untitled.vproj", where Help shows the column of learn
guides and takes it away again, and which Ctrl+W closes at once while nothing is changed; an
edited tab (its first track hidden) makes Ctrl+W ask "Save", "Don’t Save" or "Cancel"; Cancel
keeps the tab and its edit, "Don’t Save" closes it and writes no project file; the "Custom" card
opens the sequence sheet, whose "Widescreen 720p" and "Create" open a tab "Sequence 1.vproj";
and Ctrl+Q then ends the program with status 0 without asking, leaving no recovery slot.
Usage:

    editor_tabs.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH

SCRATCH is an empty folder for the program's home. Prints what went wrong and exits 1, or
prints "ok".
"""
import glob
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (click, find, killed_if_running, lookup, lookup_where, run_script,
                             start_with_preferences)

BUTTONS = ["Save", "Don’t Save", "Cancel"]


def key(keys):
    subprocess.run(["xdotool", "key", keys], check=True)


def question():
    return lookup_where(lambda node: node.getRoleName() == "dialog" and
                        node.name == "Save the changes to “Untitled.vproj”?", 30)


def gone(role, name, seconds=30):
    """Whether no node `role` `name` is left within `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if lookup(role, name, 0.2) is None:
            return True
    return False


def open_square():
    """Clicks the "Square" card; what went wrong, or None."""
    click(find("push button", "Square"))
    if lookup("frame", "Untitled.vproj", 30) is None:
        return "the Square card opened no tab \"Untitled.vproj\""
    if not gone("push button", "Square"):
        return "the start screen stayed in view over the new tab"
    return None


def help_column():
    """The top bar's Help brings the column of learn guides and takes it away again; what went
    wrong, or None."""
    click(find("push button", "Help"))
    if lookup("push button", "Start a video", 30) is None:
        return "Help did not show the column of guides"
    click(find("push button", "Help"))
    if not gone("push button", "Start a video"):
        return "a second Help left the column of guides"
    return None


def custom_size():
    """The "Custom" card's sequence sheet: "Widescreen 720p" and "Create" open a tab "Sequence
    1.vproj", which Ctrl+W closes at once; what went wrong, or None."""
    import pyatspi

    click(find("push button", "Custom"))
    row = lookup("radio button", "Widescreen 720p", 30)
    if row is None:
        return "the Custom card showed no sequence sheet offering \"Widescreen 720p\""
    click(row)
    end = time.monotonic() + 30
    while not row.getState().contains(pyatspi.STATE_CHECKED):
        if time.monotonic() > end:
            return "a click on \"Widescreen 720p\" did not choose it"
        time.sleep(0.2)
    click(find("push button", "Create"))
    if lookup("frame", "Sequence 1.vproj", 30) is None:
        return "Create in the sequence sheet opened no tab \"Sequence 1.vproj\""
    key("ctrl+w")
    return back_at_start("Ctrl+W on the new sequence's tab")


def back_at_start(what):
    """What went wrong when the start screen is not back after `what`, or None."""
    if lookup("push button", "Square", 30) is None or lookup("frame", "Lumora", 10) is None:
        return f"{what} did not bring the start screen back"
    return None


def project_files(scratch):
    return [path for path in glob.glob(os.path.join(scratch, "**", "*.vproj"), recursive=True)]


def steps(program, scratch):
    """The walk; what went wrong, or None."""
    wrong = open_square()
    if wrong:
        return wrong
    wrong = help_column()
    if wrong:
        return wrong
    key("ctrl+w")
    wrong = back_at_start("Ctrl+W on the unchanged tab")
    if wrong:
        return wrong
    if lookup_where(lambda n: n.getRoleName() == "dialog" and n.name.startswith("Save the"), 1):
        return "Ctrl+W asked about a tab without changes"
    wrong = open_square()
    if wrong:
        return f"again: {wrong}"
    click(find("push button", "Hide this track"))
    if lookup("push button", "Show this track", 30) is None:
        return "the track header's button did not hide the track"
    key("ctrl+w")
    if question() is None:
        return "Ctrl+W did not ask about the edited tab"
    for name in BUTTONS:
        if lookup("push button", name, 10) is None:
            return f"the question has no button {name!r}"
    click(find("push button", "Cancel"))
    if not gone("dialog", "Save the changes to “Untitled.vproj”?"):
        return "Cancel left the question open"
    if lookup("frame", "Untitled.vproj", 10) is None or lookup("push button", "Show this track",
                                                               10) is None:
        return "Cancel did not keep the edited tab"
    key("ctrl+w")
    if question() is None:
        return "the second Ctrl+W did not ask"
    click(find("push button", "Don’t Save"))
    wrong = back_at_start("\"Don’t Save\"")
    if wrong:
        return wrong
    if project_files(scratch):
        return f"\"Don’t Save\" wrote {project_files(scratch)!r}"
    wrong = custom_size()
    if wrong:
        return wrong
    key("ctrl+q")
    try:
        status = program.wait(30)
    except subprocess.TimeoutExpired:
        return "Ctrl+Q with nothing unsaved did not end the program"
    if status != 0:
        return f"the program ended with {status}"
    return None


def inner(lumora, scratch):
    program, data, failure = start_with_preferences([lumora], scratch, {"welcomed": True})
    if failure:
        print(failure)
        return 1
    with killed_if_running(program):
        wrong = steps(program, scratch)
    if wrong is None:
        left = glob.glob(os.path.join(data, "recovery", "*", "*"))
        if left:
            wrong = f"the run left recovery files {left!r}"
    if wrong:
        print(wrong)
        return 1
    print("ok")
    return 0


run_script(__file__, inner)
