"""Editing commands in the real lumora window on a virtual display, typed by xdotool and read back
from the saved demo with jq, in the light and the dark look:

- Ctrl+2, Ctrl+3, Ctrl+4 and Ctrl+1 show the Colour, Sound, Captions and Edit workspaces;
- with "Over the fjord.png" selected, Home, 25 × Right and Ctrl+K split it at one second; Ctrl+D
  puts a transition on that cut; 25 × Right and Shift+F put a two-second still at two seconds;
- Delete on "Dawn.png" shows "Deleted." with an "Undo" button that gives the clip back;
- the clip menu's "Combine into One Clip" on "Light on the lake.png" makes a second sequence;
- "Safe areas" draws the guides over the monitor;
- Ctrl+W on the edited demo asks about it, and Cancel keeps it;
- after "Don’t Save", the start screen's "Export for YouTube" opens a project with its guide's
  checklist, whose colour step Ctrl+2 ticks.

Each step after Ctrl+S is checked in the file. Usage:

    editor_commands.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH [PICTURES]

SCRATCH is an empty folder for the program's home. With PICTURES, the window after each step is
written there as "lumora-xvfb-<step>-<look>.png" for a person to look at. Prints what went wrong
and exits 1, or prints "ok".
"""
import os
import sys
import time
from fractions import Fraction

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (centre, checked, click, clips_of, demo_file, find, frame_picture,
                             in_both_looks,
                             killed_if_running, lookup, lookup_where, run_script, saved_document,
                             start_with_preferences)
from window_pointer import xdotool

FRAME = Fraction(1, 25)  # the demo's frame


class Session:
    """The running program's window, its project file and the pictures of its steps."""

    def __init__(self, project, pictures, look):
        self.project, self.pictures, self.look = project, pictures, look

    def picture(self, step):
        """The window's frame as it shows now, when pictures are asked for."""
        if self.pictures:
            frame_picture(os.path.join(self.pictures, f"lumora-xvfb-{step}-{self.look}.png"),
                          ("Aurora Trip.vproj", "Export for YouTube.vproj", "Lumora"))

    def saved(self):
        """Ctrl+S, then the document as jq reads it from the file; None when nothing was
        written."""
        return saved_document(self.project)


def named_clips(clips, name):
    return sorted((c for c in clips.values() if c[2] == name), key=lambda c: c[0])


def end_of(clips):
    return max(c[0] + c[1] for c in clips.values())


def transitions(document):
    return sum(len(t.get("transitions", [])) for s in document["timeline"]["sequences"]
               for t in s.get("video_tracks", []) + s.get("audio_tracks", []))


def workspaces(s):
    """Ctrl+2, 3, 4 and 1 switch the workspace; what went wrong, or None."""
    for key, name in (("ctrl+2", "Colour"), ("ctrl+3", "Sound"), ("ctrl+4", "Captions"),
                      ("ctrl+1", "Edit")):
        xdotool("key", key)
        if lookup_where(lambda n: n.getRoleName() == "radio button" and n.name == name and
                        checked(n), 10) is None:
            return f"{key} did not show the {name} workspace"
        s.picture(f"workspace-{name.lower()}")
    return None


def cut_commands(s):
    """Split, a transition and a freeze frame by their keys; what went wrong, or None."""
    click(find("push button", "Over the fjord.png"))
    xdotool("key", "Home")
    xdotool("key", "--delay", "30", *["Right"] * 25)
    xdotool("key", "ctrl+k")
    before = s.saved()
    split = clips_of(s.project)
    pieces = named_clips(split, "Over the fjord.png")
    if [(p[0], p[1]) for p in pieces] != [(0, 1), (1, 5)]:
        return f"Ctrl+K did not split \"Over the fjord.png\" at one second: {pieces!r}"
    s.picture("split")
    xdotool("key", "ctrl+d")
    with_transition = s.saved()
    if with_transition is None or transitions(with_transition) != transitions(before) + 1:
        return "Ctrl+D put no transition on the cut at one second"
    s.picture("transition")
    xdotool("key", "--delay", "30", *["Right"] * 25)
    xdotool("key", "shift+f")
    if s.saved() is None:
        return "Ctrl+S did not write the project after Shift+F"
    frozen = clips_of(s.project)
    # The still lasts two seconds and pushes what follows on every track.
    new = [c for i, c in frozen.items() if i not in split]
    if (2, 2, "Over the fjord.png") not in new or end_of(frozen) != end_of(split) + 2:
        return f"Shift+F did not put a still of two seconds at two seconds: {new!r}"
    s.picture("freeze-frame")
    return None


def delete_and_undo(s):
    """Delete on a clip, then the toast's Undo; what went wrong, or None."""
    kept = clips_of(s.project)
    click(find("push button", "Dawn.png"))
    xdotool("key", "Delete")
    toast = lookup("alert", "Deleted.", 30)
    if toast is None:
        return "Delete showed no \"Deleted.\" toast"
    s.picture("deleted-toast")
    undo = next((toast.getChildAtIndex(i) for i in range(toast.childCount)
                 if toast.getChildAtIndex(i).name == "Undo"), None)
    if undo is None:
        return "the \"Deleted.\" toast has no \"Undo\" button"
    click(undo)
    if s.saved() is None or clips_of(s.project) != kept:
        return "the toast's Undo did not give the deleted clip back"
    return None


def nest(s):
    """The clip menu's "Combine into One Clip"; what went wrong, or None."""
    clip = find("push button", "Light on the lake.png")
    click(clip)
    time.sleep(0.6)  # not a double click
    x, y = centre(clip)
    xdotool("mousemove", x, y, "click", 3)
    item = lookup("menu item", "Combine into One Clip", 30)
    if item is None:
        return "the clip menu has no \"Combine into One Clip\""
    click(item)
    document = s.saved()
    names = [q["name"] for q in document["timeline"]["sequences"]] if document else []
    if len(names) != 2 or names[1] != "Combined 2":
        return f"\"Combine into One Clip\" made no sequence \"Combined 2\": {names!r}"
    s.picture("nest")
    return None


def guides_and_question(s):
    """The safe-area guides, then Ctrl+W's question on an edit and its Cancel; what went wrong,
    or None."""
    click(find("push button", "Safe areas"))
    s.picture("safe-areas")
    click(find("push button", "Safe areas"))
    click(find("push button", "Hide this track"))
    xdotool("key", "ctrl+w")
    if lookup_where(lambda n: n.getRoleName() == "dialog" and
                    n.name == "Save the changes to “Aurora Trip.vproj”?", 30) is None:
        return "Ctrl+W did not ask about the edited demo"
    s.picture("unsaved-question")
    click(find("push button", "Cancel"))
    if lookup("push button", "Show this track", 30) is None:
        return "Cancel did not keep the tab with its edit"
    return None


def checklist(s):
    """"Don’t Save", then a goal's checklist and a tick; what went wrong, or None."""
    xdotool("key", "ctrl+w")
    click(find("push button", "Don’t Save"))
    click(find("push button", "Export for YouTube"))
    if lookup("frame", "Export for YouTube.vproj", 30) is None:
        return "\"Export for YouTube\" opened no tab \"Export for YouTube.vproj\""
    if lookup("push button", "Close the guide", 30) is None:
        return "the goal's project shows no guide checklist"
    if lookup("dialog", "Open", 30) is None:
        return "the goal's project did not ask for the files to import"
    xdotool("key", "Escape")
    deadline = time.monotonic() + 30
    while lookup("dialog", "Open", 0) is not None:
        if time.monotonic() > deadline:
            return "Escape did not close the goal's import dialog"
        time.sleep(0.2)
    s.picture("checklist")
    xdotool("key", "ctrl+2")
    if lookup_where(lambda n: n.getRoleName() == "radio button" and n.name == "Colour" and
                    checked(n), 10) is None:
        return "Ctrl+2 did not show the Colour workspace"
    s.picture("checklist-ticked")
    return None


def one_look(lumora, scratch, pictures, look):
    home = os.path.join(scratch, look)
    os.makedirs(home)
    program, data, failure = start_with_preferences(
        [lumora, "--demo"], home, {"welcomed": True, "advanced": True, "appearance": look})
    if failure:
        return failure
    with killed_if_running(program):
        find("push button", "Hide this track")
        s = Session(demo_file(data), pictures, look)
        return (workspaces(s) or cut_commands(s) or delete_and_undo(s) or nest(s) or
                guides_and_question(s) or checklist(s))


def inner(lumora, scratch, pictures=None):
    return in_both_looks(one_look, lumora, scratch, pictures)


run_script(__file__, inner)
