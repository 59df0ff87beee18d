"""Keys in the real lumora window, typed by xdotool on a virtual display and read back from the
saved project with jq: in the demo's timeline, Home, 25 × Right (one second at 25 frames a
second) and "w" (Ripple End) cut the clip around the playhead at one second; Ctrl+Z gives back
exactly the demo's clips and Ctrl+Shift+Z exactly the cut ones, each as Ctrl+S writes them in
place (the first with the toast "Saved as Aurora Trip.vproj", an alert that the accessibility
bus announces as it shows, as a screen reader hears it). Then an edit and Ctrl+W asks
about "Aurora Trip.vproj", and "Don’t Save" closes the tab leaving the file as the last save
wrote it. Usage:

    editor_keys.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH

SCRATCH is an empty folder for the program's home. Prints what went wrong and exits 1, or
prints "ok".
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from accessibility_bus import heard, listen_for_alerts
from program_session import (centre, click, clips_of, demo_file, find, killed_if_running, lookup,
                             lookup_where, nodes, run_script, start_with_preferences,
                             wait_for_save)
from window_pointer import xdotool

ONE_SECOND = 1


def saved(project):
    """Ctrl+S, then the clips the file holds; None when nothing was written."""
    before = os.stat(project).st_mtime_ns
    xdotool("key", "ctrl+s")
    return clips_of(project) if wait_for_save(project, before) else None


def focus_timeline():
    """A click on the lowest video track's row, right of its header (it selects the clip
    there): the timeline area takes the keys."""
    import pyatspi

    frame = find("frame", "Aurora Trip.vproj")
    left = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x + 216
    rows = [node for node in all_named("push button", "Hide this track")]
    _, y = centre(max(rows, key=lambda node: int(centre(node)[1])))
    xdotool("mousemove", left + 12, y, "click", 1)


def all_named(role, name):
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "lumora":
            yield from (n for n in nodes(app) if n.getRoleName() == role and n.name == name)


def around(clips, t):
    return {i: c for i, c in clips.items() if c[0] < t < c[0] + c[1]}


def keys_walk(project):
    """What went wrong with the cut, Undo and Redo, or None."""
    demo = clips_of(project)
    spanning = around(demo, ONE_SECOND)
    if not spanning:
        return "no clip of the demo lies across one second"
    focus_timeline()
    xdotool("key", "Home")
    xdotool("key", "--delay", "40", *["Right"] * 25)
    xdotool("key", "w")
    alerts = listen_for_alerts()
    cut = saved(project)
    if cut is None:
        return "Ctrl+S did not write the project after the cut"
    # The demo is saved in place, under its own name.
    if lookup("alert", "Saved as Aurora Trip.vproj", 30) is None:
        return "Ctrl+S did not toast \"Saved as Aurora Trip.vproj\""
    if not heard(alerts, "Saved as Aurora Trip.vproj", 10):
        return f"the toast was not announced as it showed (alerts heard: {alerts!r})"
    ends = [i for i in spanning if i in cut and cut[i][0] + cut[i][1] == ONE_SECOND]
    if not ends:
        return f"no clip around the playhead ends at one second after \"w\": {cut!r}"
    # The clip that followed the cut one closes the gap.
    after = [j for j, c in demo.items() if c[0] == demo[ends[0]][0] + demo[ends[0]][1]]
    if not after or any(j not in cut or cut[j][0] != ONE_SECOND for j in after):
        return f"the gap after the cut is not closed: {cut!r}"
    undone = (xdotool("key", "ctrl+z"), saved(project))[1]
    if undone != demo:
        return f"Ctrl+Z gave {undone!r}, not the demo's {demo!r}"
    redone = (xdotool("key", "ctrl+shift+z"), saved(project))[1]
    if redone != cut:
        return f"Ctrl+Shift+Z gave {redone!r}, not the cut {cut!r}"
    return None


def close_walk(project):
    """What went wrong when the edited demo is closed without saving, or None."""
    with open(project, "rb") as f:
        kept = f.read()
    click(find("push button", "Hide this track"))
    if lookup("push button", "Show this track", 30) is None:
        return "the track header's button did not hide the track"
    xdotool("key", "ctrl+w")
    if lookup_where(lambda n: n.getRoleName() == "dialog" and
                    n.name == "Save the changes to “Aurora Trip.vproj”?", 30) is None:
        return "Ctrl+W did not ask about the edited demo"
    click(find("push button", "Don’t Save"))
    if lookup("frame", "Lumora", 30) is None:
        return "\"Don’t Save\" did not close the demo's tab"
    with open(project, "rb") as f:
        if f.read() != kept:
            return "\"Don’t Save\" wrote the demo's file"
    return None


def inner(lumora, scratch):
    program, data, failure = start_with_preferences([lumora, "--demo"], scratch,
                                                    {"welcomed": True})
    if failure:
        print(failure)
        return 1
    with killed_if_running(program):
        find("push button", "Hide this track")
        project = demo_file(data)
        wrong = keys_walk(project) or close_walk(project)
    if wrong:
        print(wrong)
        return 1
    print("ok")
    return 0


run_script(__file__, inner)
