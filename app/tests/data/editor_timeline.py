"""The timeline of the real lumora window in the Advanced mode, driven by xdotool on a virtual
display: the picture clips show their thumbnails and the narration its waveform (many colours in
their bodies where a plain body has a few); a right click on a clip opens its menu with "Delete and Close Gap", which Escape closes;
"c" and a click in the middle of a clip cut it there with the razor; "v" and a Shift drag from an
empty row draws the marquee; Ctrl and the wheel zoom in. Ctrl+S then writes one clip more than the demo holds, the
two halves of the cut clip meeting at the click, read back with jq. Usage:

    editor_timeline.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH [PICTURES [light|dark]]

SCRATCH is an empty folder for the program's home. With PICTURES, screenshots of the clip menu,
the cut, the marquee mid-drag and the zoomed timeline are written there, in the light or dark
look, for a person to look at. Prints what went wrong and exits 1, or prints "ok".
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (centre, clips_of, demo_file, find, killed_if_running, lookup,
                             lookup_where, nodes, run_script, start_with_preferences,
                             wait_for_save)
from window_pointer import extents, screenshot, xdotool


def clip_button(name):
    """The timeline clip's button, named by the clip, described by its span and track."""
    return lookup_where(lambda n: n.getRoleName() == "push button" and n.name == name
                        and " on " in (n.description or ""), 10)


def colours_in_body(picture, node):
    """How many colours the lower half of the clip's body shows, 4 px in from its sides."""
    from PIL import Image

    x, y, w, h = extents(node)
    body = Image.open(picture).convert("RGB").crop((x + 4, y + h // 2, x + w - 4, y + h - 4))
    return len(set(body.getdata()))


def drawn_results(scratch, names):
    """The first clip of `names` whose body stays plain for 15 s, or None when all show their
    pictures."""
    plain = list(names)
    end = time.monotonic() + 15
    while plain and time.monotonic() < end:
        shot = os.path.join(scratch, "results.png")
        screenshot(shot)
        plain = [n for n in plain if colours_in_body(shot, clip_button(n)) <= 50]
        time.sleep(0.5)
    return plain[0] if plain else None


def inner(lumora, scratch, pictures=None, look="light"):
    program, data, failure = start_with_preferences([lumora, "--demo"], scratch,
                                                    {"appearance": look, "advanced": True})
    if failure:
        print(failure)
        return 1
    picture = (lambda name: os.path.join(pictures, name)) if pictures else (lambda _: None)
    with killed_if_running(program):
        find("push button", "Hide this track")
        project = demo_file(data)
        before = clips_of(project)
        # The longest clip on a video track is cut and opens the menu.
        video = [c for c in before.values() if c[2].endswith((".png", ".mp4"))]
        if not video:
            print("the demo has no picture clip")
            return 1
        name = max(video, key=lambda c: c[1])[2]
        clip = clip_button(name)
        if clip is None:
            print(f"no clip button {name!r} on the accessibility bus")
            return 1
        x, y, w, h = extents(clip)
        middle = (x + w // 2, y + h // 2)
        plain = drawn_results(scratch, [name, "Narrator.wav"])
        if plain:
            print(f"the clip {plain!r} shows no thumbnails or waveform")
            return 1

        xdotool("mousemove", *middle, "click", 3)
        if lookup("menu item", "Delete and Close Gap", 10) is None and \
                lookup("push button", "Delete and Close Gap", 1) is None:
            print("a right click on the clip opened no menu with Delete and Close Gap")
            return 1
        time.sleep(0.5)
        screenshot(picture(f"lumora-xvfb-clip-menu-{look}.png"))
        xdotool("key", "Escape")
        time.sleep(0.5)

        xdotool("key", "c")
        time.sleep(0.3)
        xdotool("mousemove", *middle, "click", 1)
        time.sleep(0.8)
        screenshot(picture(f"lumora-xvfb-razor-{look}.png"))
        xdotool("key", "v")

        # A Shift drag from the empty row above, past the title's end, down over the cut clip.
        title = clip_button("Aurora Trip")
        if title is None:
            print("no clip button 'Aurora Trip' on the accessibility bus")
            return 1
        title_x, title_y, title_w, title_h = extents(title)
        start = (max(x + w - 4, title_x + title_w + 8), title_y + title_h // 2)
        end = (x + w // 2, y + h - 4)
        xdotool("mousemove", *start)
        xdotool("keydown", "shift")
        xdotool("mousedown", 1)
        for i in range(1, 9):
            xdotool("mousemove", start[0] + (end[0] - start[0]) * i // 8,
                    start[1] + (end[1] - start[1]) * i // 8)
            time.sleep(0.03)
        time.sleep(0.5)
        screenshot(picture(f"lumora-xvfb-marquee-{look}.png"))
        xdotool("mouseup", 1)
        xdotool("keyup", "shift")
        time.sleep(0.5)

        xdotool("mousemove", *middle)
        xdotool("keydown", "ctrl")
        for _ in range(3):
            xdotool("click", 4)
            time.sleep(0.1)
        xdotool("keyup", "ctrl")
        time.sleep(0.8)
        screenshot(picture(f"lumora-xvfb-zoomed-{look}.png"))

        saved_at = os.stat(project).st_mtime_ns
        xdotool("key", "ctrl+s")
        if not wait_for_save(project, saved_at):
            print("Ctrl+S did not write the project file")
            return 1
        after = clips_of(project)
    if len(after) != len(before) + 1:
        print(f"the razor gave {len(after)} clips from {len(before)}")
        return 1
    halves = sorted((c for c in after.values() if c[2] == name), key=lambda c: c[0])
    if len(halves) != 2 or halves[0][0] + halves[0][1] != halves[1][0]:
        print(f"the cut clip's halves do not meet: {halves}")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    run_script(__file__, inner)
