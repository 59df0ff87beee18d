"""Pointer drags in the real lumora window, driven by xdotool on a virtual display: the saved
Advanced mode shows at the start, a click on a timeline clip selects it, a clip dragged to the
right moves later in time, a clip's right edge dragged to the left makes it shorter, and Ctrl+S
writes both to the demo's project file, read back with jq. Usage:

    editor_drags.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH [PICTURES [light|dark]]

SCRATCH is an empty folder for the program's home. With PICTURES, screenshots of the screen
mid-move (with the snap line), after the trim and with the help column are written there, in the
light or dark look, for a person to look at. Prints what went wrong and exits 1, or prints "ok".
"""
import os
import sys
import time
from fractions import Fraction

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (centre, checked, clips_of, demo_file, find, killed_if_running,
                             lookup_where, run_script, start_with_preferences, wait_for_save)
from window_pointer import clip_end_x, drag, extents, nodes_named, screenshot, xdotool


def mode_segment(name):
    return lookup_where(lambda n: n.getRoleName() == "radio button" and n.name == name, 30)


def check_mode(program):
    """What went wrong with the saved Advanced mode and the top bar's switch, or None."""
    advanced = mode_segment("Advanced")
    if advanced is None or not checked(advanced):
        return "the saved Advanced mode did not show at the start"
    xdotool("mousemove", *centre(mode_segment("Simple")), "click", 1)
    time.sleep(1)
    if checked(mode_segment("Advanced")):
        return "a click on Simple left the Advanced mode"
    xdotool("mousemove", *centre(mode_segment("Advanced")), "click", 1)
    time.sleep(1)
    if not checked(mode_segment("Advanced")):
        return "a click on Advanced did not switch it on"
    return None


def inner(lumora, scratch, pictures=None, look="light"):
    program, data, failure = start_with_preferences(
        [lumora, "--demo"], scratch, {"advanced": True, "appearance": look})
    if failure:
        print(failure)
        return 1
    with killed_if_running(program):
        find("push button", "Hide this track")
        wrong = check_mode(program)
        if wrong:
            print(wrong)
            return 1
        project = demo_file(data)
        before = clips_of(project)
        saved_at = os.stat(project).st_mtime_ns
        # The window's frame; the clip area starts after the 216 px of track headers, and
        # the sound rows lie where their Mute buttons are (A1, then A2).
        window_x, window_y, window_w, _ = extents(find("frame", "Aurora Trip.vproj"))
        area_left = window_x + 216
        mutes = sorted(extents(n)[1] + extents(n)[3] // 2 for n in nodes_named("push button", "Mute"))
        if len(mutes) != 2:
            print(f"the demo shows {len(mutes)} sound tracks, not 2")
            return 1
        speech_y, music_y = mutes
        shot = os.path.join(scratch, "start.png")
        screenshot(shot)
        music = next(c for c in before.values() if c[2] == "Music.wav")
        narrator = next(c for c in before.values() if c[2] == "Narrator.wav")
        end = clip_end_x(shot, music_y, area_left, window_x + window_w - 12)
        if end is None:
            print("no clip end found on the Music row")
            return 1
        zoom = (end - area_left) / float(music[0] + music[1])  # pixels per second

        def x_of(t):
            return round(area_left + float(t) * zoom)

        picture = (lambda name: os.path.join(pictures, name)) if pictures else (lambda _: None)
        # A click on the narration selects it: the inspector shows its speed choices.
        xdotool("mousemove", x_of(narrator[0] + 5), speech_y, "click", 1)
        if lookup_where(lambda n: n.getRoleName() == "radio button" and n.name == "2×", 10) is None:
            print("a click on the narration's clip did not select it")
            return 1
        time.sleep(1)  # not a double click
        # The narration 2 s later, its start snapping to the title's end at 4 s (the picture
        # shows the snap line), and the music's end 3.5 s earlier.
        drag((x_of(narrator[0] + 5), speech_y), (x_of(narrator[0] + 7), speech_y),
             shot=picture(f"lumora-xvfb-move-{look}.png"))
        music_end = music[0] + music[1]
        drag((x_of(music_end) - 3, music_y), (x_of(music_end - Fraction(7, 2)), music_y))
        if pictures:
            screenshot(picture(f"lumora-xvfb-trimmed-{look}.png"))
        xdotool("key", "ctrl+s")
        if not wait_for_save(project, saved_at):
            print("Ctrl+S did not write the project file")
            return 1
        after = clips_of(project)
        if pictures:
            xdotool("mousemove", *centre(find("push button", "Help")), "click", 1)
            time.sleep(1)
            screenshot(picture(f"lumora-xvfb-help-{look}.png"))
    wrong = compare(before, after, 1 / zoom)
    if wrong:
        print(wrong)
        return 1
    print("ok")
    return 0


def compare(before, after, pixel):
    """What the saved project shows wrongly after the move and the trim, or None. The drags land
    within four pixels (the press 3 px inside an edge, a snap) of their aim, on the 25 fps frame
    grid."""
    frame = Fraction(1, 25)
    tolerance = 4 * pixel + float(frame)
    for clip_id, (start, length, name) in before.items():
        if clip_id not in after:
            return f"the clip {name!r} is gone from the saved project"
        new_start, new_length, _ = after[clip_id]
        aim_start, aim_length = start, length
        if name == "Narrator.wav":
            aim_start = start + 2
        if name == "Music.wav":
            aim_length = length - Fraction(7, 2)
        for what, got, aim in (("start", new_start, aim_start), ("length", new_length, aim_length)):
            if abs(float(got - aim)) > tolerance:
                return f"{name!r}: saved {what} {float(got)} s, not about {float(aim)} s"
            if got % frame != 0:
                return f"{name!r}: saved {what} {got} s is off the frame grid"
    return None


run_script(__file__, inner)
