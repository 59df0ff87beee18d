"""A media card dragged onto the real lumora timeline, driven by xdotool on a virtual display:
the demo's "Dawn.png" card, pressed in the Media tab and released on the timeline after the last
clip, lands there as a new clip starting at the time under the pointer, and Ctrl+S writes it to
the demo's project file, read back with jq. A card released back over the media panel places
nothing. Usage:

    media_drag.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH

SCRATCH is an empty folder for the program's home. Prints what went wrong and exits 1, or
prints "ok".
"""
import os
import sys
from fractions import Fraction

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (centre, clips_of, demo_file, find, killed_if_running, run_script,
                             start_with_preferences, wait_for_save)
from window_pointer import clip_end_x, drag, extents, nodes_named, screenshot, xdotool

CARD = "Dawn.png"
FRAME = Fraction(1, 25)


def saved(project):
    """Ctrl+S, then the clips the file holds; None when nothing was written."""
    before = os.stat(project).st_mtime_ns
    xdotool("key", "ctrl+s")
    return clips_of(project) if wait_for_save(project, before) else None


def inner(lumora, scratch):
    program, data, failure = start_with_preferences([lumora, "--demo"], scratch,
                                                    {"welcomed": True, "advanced": True})
    if failure:
        print(failure)
        return 1
    with killed_if_running(program):
        find("push button", CARD)
        # The card is above the timeline, whose clip of the same picture is a button too.
        card = min(nodes_named("push button", CARD), key=lambda n: extents(n)[1])
        project = demo_file(data)
        before = clips_of(project)
        # The clip area starts after the 216 px of track headers; the music (A2, the lower Mute
        # button) ends last, and its end on the screen gives the seconds a pixel shows.
        window_x, window_y, window_w, _ = extents(find("frame", "Aurora Trip.vproj"))
        area_left = window_x + 216
        def rows(name):
            buttons = nodes_named("push button", name)
            return sorted(extents(n)[1] + extents(n)[3] // 2 for n in buttons)

        mutes, hides = rows("Mute"), rows("Hide this track")
        if len(mutes) != 2 or not hides:
            print(f"the demo shows {len(mutes)} sound tracks and {len(hides)} video tracks")
            return 1
        music_y, v1_y = mutes[1], hides[-1]
        shot = os.path.join(scratch, "start.png")
        screenshot(shot)
        music = next(c for c in before.values() if c[2] == "Music.wav")
        last_end = max(start + length for start, length, _ in before.values())
        end = clip_end_x(shot, music_y, area_left, window_x + window_w - 12)
        if end is None:
            print("no clip end found on the Music row")
            return 1
        zoom = (end - area_left) / float(music[0] + music[1])  # pixels per second
        # Released on V1 a little after everything, where nothing is overwritten.
        drop_x = round(area_left + float(last_end) * zoom) + 40
        if drop_x >= window_x + window_w - 20:
            print(f"the timeline shows no room after its last clip (x {drop_x})")
            return 1
        aim = Fraction(drop_x - area_left) / Fraction(zoom)
        # Released over its own panel first, which places nothing: the save below holds one
        # new clip only.
        x, y = map(int, centre(card))
        drag((x, y), (x + 30, y + 60), steps=8)
        drag((x, y), (drop_x, v1_y), steps=24)
        after = saved(project)
        if after is None:
            print("Ctrl+S did not write the project file after the drop")
            return 1
    added = {i: c for i, c in after.items() if i not in before}
    if any(after.get(i) != c for i, c in before.items()):
        print("the drop changed clips that were there")
        return 1
    dawn = [c for c in added.values() if c[2] == CARD]
    if len(dawn) != 1:
        print(f"the drop added {sorted(c[2] for c in added.values())}, not one {CARD!r}")
        return 1
    start = dawn[0][0]
    tolerance = 2 / zoom + float(FRAME)
    if abs(float(start - aim)) > tolerance:
        print(f"the card landed at {float(start)} s, not at the pointer's {float(aim):.3f} s")
        return 1
    if start % FRAME != 0:
        print(f"the card landed at {start} s, off the 25 fps frame grid")
        return 1
    print("ok")
    return 0


run_script(__file__, inner)
