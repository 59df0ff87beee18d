"""The monitor of the real lumora window, driven by xdotool on a virtual display with the null
sound output: Space plays (the "Go to a time" button's reading moves on and the monitor's
picture changes), Space again pauses (the reading stays), Right steps one frame on (once on the frame grid), a click on
the timecode and "1:20" typed with Enter put the playhead at 00:00:01:20, Ctrl+Shift+E opens the
export sheet, Tab keeps the focus in it, and Escape closes it; a double click on a media card
shows it in the source monitor, and "i", ten frames on, "o" and "," insert those frames into the
timeline, as Ctrl+S writes them. Usage:

    editor_monitor.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH [PICTURES [light|dark]]

SCRATCH is an empty folder for the program's home. With PICTURES, screenshots of the screen
while playing, of the timecode's entry with "1:20" typed, paused after the typed time and with
the export sheet are written there, in the
light or dark look, for a person to look at. Prints what went wrong and exits 1, or prints "ok".
"""
import os
import sys
import time
from fractions import Fraction

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (centre, clips_of, demo_file, find, killed_if_running, lookup,
                             lookup_where, nodes, run_script, start_with_preferences,
                             wait_for_save)
from window_pointer import screenshot, xdotool


def reading():
    """The playhead as the timecode button reads it, "hh:mm:ss:ff"."""
    return find("push button", "Go to a time").description


def frames(timecode, rate=25):
    h, m, s, f = (int(p) for p in timecode.split(":"))
    return ((h * 60 + m) * 60 + s) * rate + f


def monitor_picture(path):
    """The monitor's picture area of a screenshot: above the timecode button, from the screen's
    top bar to the button's row."""
    from PIL import Image

    import pyatspi

    box = find("push button", "Go to a time").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    image = Image.open(path).convert("RGB")
    return image.crop((box.x, max(0, box.y - 300), box.x + 400, box.y - 20))


def inner(lumora, scratch, pictures=None, look="light"):
    program, data, failure = start_with_preferences(
        [lumora, "--demo"], scratch, {"appearance": look}, {"VANTOR_NO_AUDIO": "1"})
    if failure:
        print(failure)
        return 1
    picture = (lambda name: os.path.join(pictures, name)) if pictures else (lambda _: None)
    with killed_if_running(program):
        focus_timeline()
        time.sleep(0.5)
        start = reading()
        xdotool("key", "space")
        time.sleep(1.5)
        first = os.path.join(scratch, "playing-1.png")
        screenshot(first)
        time.sleep(0.5)
        second = os.path.join(scratch, "playing-2.png")
        screenshot(second)
        playing = reading()
        if frames(playing) <= frames(start):
            print(f"Space did not play: the timecode read {start}, then {playing}")
            return 1
        if list(monitor_picture(first).getdata()) == list(monitor_picture(second).getdata()):
            print("the monitor's picture did not change while playing")
            return 1
        if pictures:
            os.replace(second, picture(f"lumora-xvfb-playing-{look}.png"))
        xdotool("key", "space")
        time.sleep(0.5)
        paused = reading()
        time.sleep(1)
        if reading() != paused:
            print(f"Space did not pause: {paused}, then {reading()}")
            return 1
        # Playback stops between frames; the first step lands on the frame grid.
        xdotool("key", "Right")
        time.sleep(0.5)
        on_grid = reading()
        xdotool("key", "Right")
        time.sleep(0.5)
        if frames(reading()) != frames(on_grid) + 1:
            print(f"Right did not step one frame: {on_grid}, then {reading()}")
            return 1
        xdotool("mousemove", *centre(find("push button", "Go to a time")), "click", 1)
        time.sleep(0.5)
        xdotool("key", "ctrl+a")
        xdotool("type", "1:20")
        time.sleep(0.5)
        if pictures:
            screenshot(picture(f"lumora-xvfb-timecode-entry-{look}.png"))
        xdotool("key", "Return")
        time.sleep(0.5)
        if reading() != "00:00:01:20":
            print(f"the typed 1:20 gave {reading()}")
            return 1
        if pictures:
            screenshot(picture(f"lumora-xvfb-paused-{look}.png"))
        xdotool("key", "ctrl+shift+e")
        sheet = lookup("dialog", "Export the video", 10)
        if sheet is None:
            print("Ctrl+Shift+E did not open the export sheet")
            return 1
        for _ in range(12):
            xdotool("key", "Tab")
        time.sleep(0.3)
        focused = lookup_where(lambda n: n.getState().contains(__import__("pyatspi").STATE_FOCUSED)
                               and n.getRoleName() != "frame", 5)
        if focused is None or not inside(focused, sheet):
            print("Tab took the focus out of the export sheet")
            return 1
        if pictures:
            screenshot(picture(f"lumora-xvfb-monitor-export-sheet-{look}.png"))
        xdotool("key", "Escape")
        time.sleep(0.5)
        if lookup("dialog", "Export the video", 1) is not None:
            print("Escape did not close the export sheet")
            return 1
        wrong = source_insert(data, picture(f"lumora-xvfb-source-{look}.png"))
        if wrong:
            print(wrong)
            return 1
    print("ok")
    return 0


def source_insert(data, shot):
    """A double click on the "Dawn.png" card shows it in the source monitor; "i", ten frames
    on, "o" and "," insert those ten frames at the playhead, which Ctrl+S writes. What went
    wrong, or None."""
    import pyatspi

    project = demo_file(data)
    saved_at = os.stat(project).st_mtime_ns
    before = clips_of(project)
    card = lookup_where(lambda n: n.getRoleName() == "push button" and n.name == "Dawn.png"
                        and " on " not in (n.description or ""), 10)
    if card is None:
        return "no media card 'Dawn.png' on the accessibility bus"
    xdotool("mousemove", *centre(card), "click", "--repeat", 2, "--delay", 80, 1)
    source = lookup_where(lambda n: n.getRoleName() == "radio button" and n.name == "Source"
                          and (n.getState().contains(pyatspi.STATE_CHECKED)
                               or n.getState().contains(pyatspi.STATE_SELECTED)), 10)
    if source is None:
        return "a double click on the card did not show the source monitor"
    time.sleep(1)
    if shot:
        screenshot(shot)
    if reading() != "00:00:00:00":
        return f"the source monitor opened at {reading()}"
    xdotool("key", "i")
    for _ in range(10):
        xdotool("key", "Right")
    xdotool("key", "o", "comma")
    time.sleep(1)
    xdotool("key", "ctrl+s")
    if not wait_for_save(project, saved_at):
        return "Ctrl+S did not write the project after the insert"
    # The inserted clip at the playhead (1:20, 1.8 s), and the far parts of the clips it cut,
    # which start after it.
    added = [c for k, c in clips_of(project).items() if k not in before]
    dawn = [c for c in added if c[2] == "Dawn.png"]
    if len(dawn) != 1 or dawn[0][0] != Fraction(9, 5) or dawn[0][1] != Fraction(2, 5):
        return f"the insert added {added}"
    if any(c[0] != Fraction(11, 5) for c in added if c is not dawn[0]):
        return f"the clips the insert cut do not follow it: {added}"
    return None


def focus_timeline():
    """A click on the lowest video track's row, right of its header (it selects the clip
    there): the timeline area takes the keys."""
    import pyatspi

    frame = find("frame", "Aurora Trip.vproj")
    left = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x + 216
    rows = [n for n in nodes_of_lumora() if n.getRoleName() == "push button"
            and n.name == "Hide this track"]
    _, y = centre(max(rows, key=lambda node: int(centre(node)[1])))
    xdotool("mousemove", left + 12, y, "click", 1)


def nodes_of_lumora():
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "lumora":
            yield from nodes(app)


def inside(node, ancestor):
    while node is not None:
        if node == ancestor:
            return True
        node = node.parent
    return False


if __name__ == "__main__":
    run_script(__file__, inner)
