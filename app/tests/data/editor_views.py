"""Views of the real lumora window on a virtual display, driven by xdotool and read back from the
saved demo with jq, in the light and the dark look:

- the narration dragged to 0.1 s before the title's end snaps there, the snap line showing
  while the button is held, and Ctrl+S writes its start at exactly 4 s;
- Ctrl+R on "Dawn.png" opens the speed sheet, whose "200%" and Return make the clip twice as
  fast and half as long;
- the menu's File, "Export Queue" opens the queue sheet, which Return closes;
- Ctrl+N and Return open a second tab, whose empty monitor offers "Import", and a click on the
  demo's tab brings the demo back;
- in a window of 1100 px with Help open the tool row hides tools behind its "More" button,
  whose "Add Video Track" adds one;
- in a window of 1024 px with a still picture in the source monitor the transport's
  "More" button holds the "Timeline" choice, which a click takes;
- Ctrl+Alt+N opens the sequence sheet, whose Return adds "Sequence 1".

Usage:

    editor_views.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH [PICTURES]

SCRATCH is an empty folder for the program's home. With PICTURES, the window at each step is
written there as "lumora-xvfb-<step>-<look>.png" for a person to look at. Prints what went wrong
and exits 1, or prints "ok".
"""
import os
import subprocess
import sys
import time
from fractions import Fraction

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (centre, checked, click, demo_file, find, frame_picture, in_both_looks,
                             killed_if_running, lookup, lookup_where, run_script, saved_document,
                             start_with_preferences)
from window_pointer import extents, nodes_named, xdotool

DEMO = "Aurora Trip.vproj"


class Session:
    """The running program's window, its project file and the pictures of its steps."""

    def __init__(self, project, pictures, look):
        self.project, self.pictures, self.look = project, pictures, look

    def picture(self, step, frame=DEMO, pointer_away=True):
        """The frame as it shows now, when pictures are asked for; the pointer first leaves the
        window (no hover, no tooltip) unless it holds a drag."""
        if self.pictures:
            if pointer_away:
                xdotool("mousemove", 0, 0)
            frame_picture(os.path.join(self.pictures, f"lumora-xvfb-{step}-{self.look}.png"),
                          (frame,))


def clip_button(name):
    """The timeline clip's button, named by the clip, described by its span and track."""
    return lookup_where(lambda n: n.getRoleName() == "push button" and n.name == name
                        and " on " in (n.description or ""), 10)


def clip_of(document, name):
    """The first clip of that name in the document's first sequence."""
    sequence = document["timeline"]["sequences"][0]
    return next(c for t in sequence["video_tracks"] + sequence["audio_tracks"]
                for c in t["clips"] if c.get("name") == name)


def resize_window(width, height):
    for window in subprocess.run(["xdotool", "search", "--name", DEMO], capture_output=True,
                                 text=True).stdout.split():
        xdotool("windowsize", window, width, height)
    time.sleep(1.5)


def snap(s):
    """The narration dragged to 0.1 s before the title's end; what went wrong, or None."""
    narration, title = clip_button("Narrator.wav"), clip_button("Aurora Trip")
    if narration is None or title is None:
        return "no clip buttons 'Narrator.wav' and 'Aurora Trip' on the accessibility bus"
    x, y, w, h = extents(narration)
    title_x, _, title_w, _ = extents(title)
    zoom = w / 20  # the narration lasts 20 s
    grab = (x + 30, y + h // 2)
    aim = title_x + title_w - round(0.1 * zoom)  # 0.1 s before the title's end
    xdotool("mousemove", *grab)
    time.sleep(0.6)  # not a double click after the last one
    xdotool("mousedown", 1)
    for i in range(1, 13):
        xdotool("mousemove", grab[0] + (aim - x) * i // 12, grab[1])
        time.sleep(0.03)
    time.sleep(0.5)
    s.picture("snap-guide", pointer_away=False)
    xdotool("mouseup", 1)
    document = saved_document(s.project)
    if document is None:
        return "Ctrl+S did not write the project after the drag"
    start = Fraction(clip_of(document, "Narrator.wav")["start"])
    if start != 4:
        return f"the narration dragged near the title's end starts at {start} s, not 4 s"
    return None


def speed_sheet(s):
    """Ctrl+R, "200%" and Return on "Dawn.png"; what went wrong, or None."""
    click(clip_button("Dawn.png"))
    time.sleep(0.6)
    xdotool("key", "ctrl+r")
    if lookup("dialog", "Speed…", 10) is None:
        return "Ctrl+R opened no speed sheet"
    click(find("radio button", "200%"))
    s.picture("speed-sheet")
    xdotool("key", "Return")
    if lookup("dialog", "Speed…", 1) is not None:
        return "Return did not close the speed sheet"
    document = saved_document(s.project)
    dawn = clip_of(document, "Dawn.png") if document else None
    if dawn is None or dawn["speed"]["ratio"] != 2 or Fraction(dawn["duration"]) != 3:
        return f"the speed sheet's 200% gave {dawn and (dawn['speed'], dawn['duration'])}"
    return None


def sequence_sheet(s):
    """Ctrl+Alt+N and Return; what went wrong, or None."""
    xdotool("key", "ctrl+alt+n")
    if lookup("dialog", "New Sequence…", 10) is None:
        return "Ctrl+Alt+N opened no sequence sheet"
    s.picture("sequence-sheet")
    xdotool("key", "Return")
    document = saved_document(s.project)
    names = [q["name"] for q in document["timeline"]["sequences"]] if document else []
    if names[1:] != ["Sequence 1"]:
        return f"the sequence sheet's Return made the sequences {names!r}"
    return None


def queue_sheet(s):
    """The menu's File, "Export Queue", then Return; what went wrong, or None."""
    click(find("push button", "Menu"))
    click(find("menu item", "File", 10))
    click(find("menu item", "Export Queue", 10))
    if lookup("dialog", "Export Queue", 10) is None:
        return "the menu's \"Export Queue\" opened no queue sheet"
    s.picture("queue-sheet")
    xdotool("key", "Return")
    time.sleep(0.5)
    if lookup("dialog", "Export Queue", 1) is not None:
        return "Return did not close the queue sheet"
    return None


def second_tab(s):
    """Ctrl+N and Return, then a click on the demo's tab; what went wrong, or None."""
    xdotool("key", "ctrl+n")
    sheet = lookup_where(lambda n: n.getRoleName() == "dialog", 10)
    if sheet is None:
        return "Ctrl+N opened no sheet"
    xdotool("key", "Return")
    new = lookup_where(lambda n: n.getRoleName() == "frame" and n.name != DEMO, 30)
    if new is None:
        return "Ctrl+N and Return opened no second tab"
    # The empty sequence's monitor offers "Import" between the left panel and the inspector.
    frame_x, _, frame_w, _ = extents(new)
    time.sleep(1)  # the monitor's first frame
    if not [n for n in nodes_named("push button", "Import")
            if frame_x + 296 < int(centre(n)[0]) < frame_x + frame_w - 320]:
        return "the new tab's empty monitor shows no \"Import\""
    s.picture("second-tab", new.name)
    click(find("page tab", DEMO))
    if lookup("frame", DEMO, 10) is None:
        return "a click on the demo's tab did not bring it back"
    s.picture("tab-switched")
    return None


def video_tracks(document):
    return sum(len(q["video_tracks"]) for q in document["timeline"]["sequences"])


def narrow_tool_row(s):
    """Help open in a window of 1100 px: "Add Video Track" from the tool row's "More"; what went
    wrong, or None."""
    before = saved_document(s.project)
    click(find("push button", "Help"))
    resize_window(1100, 700)
    row = int(centre(find("radio button", "Select"))[1])
    more = [n for n in nodes_named("push button", "More") if abs(int(centre(n)[1]) - row) < 8]
    if not more:
        return "the tool row of a 1100 px window with Help open shows no \"More\" button"
    click(more[0])
    add = [n for n in nodes_named("push button", "Add Video Track") if int(centre(n)[1]) > row + 8]
    if not add:
        return "the tool row's \"More\" menu offers no \"Add Video Track\""
    s.picture("narrow-tool-row")
    click(add[0])
    after = saved_document(s.project)
    if after is None or video_tracks(after) != video_tracks(before) + 1:
        return "\"Add Video Track\" from the tool row's menu added no video track"
    click(find("push button", "Help"))
    return None


def narrow_source(s):
    """A still in the source monitor of a 1024 px window, then "Timeline" from the transport's
    "More"; what went wrong, or None."""
    resize_window(1024, 768)
    card = lookup_where(lambda n: n.getRoleName() == "push button" and n.name == "Dawn.png"
                        and " on " not in (n.description or ""), 10)
    xdotool("mousemove", *centre(card), "click", "--repeat", 2, "--delay", 80, 1)
    time.sleep(1)
    play = find("push button", "Play")
    transport_more = [n for n in nodes_named("push button", "More")
                      if abs(int(centre(n)[1]) - int(centre(play)[1])) < 8]
    if not transport_more:
        return "the transport of a 1024 px window shows no \"More\" button"
    s.picture("narrow-source")
    click(transport_more[0])
    timeline = lookup("radio button", "Timeline", 10)
    if timeline is None:
        return "the transport's \"More\" menu offers no \"Timeline\""
    s.picture("narrow-source-more")
    click(timeline)
    source = lookup("radio button", "Source", 5)
    if source is not None and checked(source):
        return "a click on \"Timeline\" in the transport's menu left the source monitor shown"
    xdotool("key", "Escape")  # the menu closes
    time.sleep(0.5)
    return None


def one_look(lumora, scratch, pictures, look):
    home = os.path.join(scratch, look)
    os.makedirs(home)
    program, data, failure = start_with_preferences(
        [lumora, "--demo"], home, {"welcomed": True, "advanced": True, "appearance": look},
        {"VANTOR_NO_AUDIO": "1"})
    if failure:
        return failure
    with killed_if_running(program):
        find("push button", "Hide this track")
        s = Session(demo_file(data), pictures, look)
        return (snap(s) or speed_sheet(s) or queue_sheet(s) or second_tab(s) or
                narrow_tool_row(s) or narrow_source(s) or sequence_sheet(s))


def inner(lumora, scratch, pictures=None):
    return in_both_looks(one_look, lumora, scratch, pictures)


if __name__ == "__main__":
    run_script(__file__, inner)
