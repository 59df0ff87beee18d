"""An export as a user sees it: a new 1080p30 project; a red and a blue film imported and placed
one after the other, a cross dissolve at their cut; an H.264 export, during which the top bar
reads "Exporting {n}%" (at least two different numbers, read from the accessibility tree as a
screen reader reads them); the project saved.

The export's frame in the middle of the dissolve, as ffmpeg decodes it, lies between the two
films' own frames: each colour channel within the two sides, and the frame unlike either."""
import os
import re
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import project_steps  # noqa: E402
from driver import StepFailed  # noqa: E402
from timeline_steps import (clip_node, document_of, go, new_widescreen_project,  # noqa: E402
                            place, position, sequence_of)

SECONDS = 8  # each film's length
# The films' colours, far apart in every channel.
COLOURS = {"red": "0xC8281E", "blue": "0x1E3CC8"}
PROGRESS = re.compile(r"Exporting (\d+)%")
# The centre of a 1080p frame, as (left, top, right, bottom): one colour in each film.
CENTRE = (760, 340, 1160, 740)
# How far a channel may stray from its side for coding, and how far the mix stays from each.
SLACK = 6
APART = 24


def make_films(folder):
    """red.mp4 and blue.mp4 in `folder`; their paths by name."""
    os.makedirs(folder, exist_ok=True)
    paths = {name: os.path.join(folder, f"{name}.mp4") for name in COLOURS}
    for name, colour in COLOURS.items():
        media.make_colour_film(paths[name], colour, SECONDS)
    return paths


def shown_progress(session):
    """The number the top bar's export item reads now, or None without one."""
    found = session.lookup_where(lambda n: n.getRoleName() == "push button" and
                                 PROGRESS.fullmatch(n.name) is not None)
    return int(PROGRESS.fullmatch(found.name).group(1)) if found is not None else None


def dissolve_middle(sequence):
    """The time in seconds of the middle of V1's cross dissolve, from the saved sequence."""
    dissolves = [t for t in sequence["video_tracks"][0]["transitions"]
                 if t["kind"] == "cross_dissolve"]
    if len(dissolves) != 1:
        raise StepFailed(f"V1 holds the transitions {sequence['video_tracks'][0]['transitions']}")
    t = dissolves[0]
    at, duration = Fraction(t["at"]), Fraction(t["duration"])
    start = {"center": at - duration / 2, "start_at_cut": at,
             "end_at_cut": at - duration}[t["alignment"]]
    return float(start + duration / 2), float(duration)


def centre_colour(frame):
    left, top, right, bottom = CENTRE
    return frame[top:bottom, left:right].reshape(-1, 3).mean(axis=0)


def check_mix(mixed, red, blue):
    """Each channel of the mixed colour within red's and blue's, the colour unlike both."""
    for channel, name in enumerate("RGB"):
        low, high = sorted((red[channel], blue[channel]))
        if not low - SLACK <= mixed[channel] <= high + SLACK:
            raise StepFailed(f"the middle of the dissolve has {name} {mixed[channel]:.0f}, not "
                             f"between the films' {red[channel]:.0f} and {blue[channel]:.0f}")
    for name, side in (("red", red), ("blue", blue)):
        if abs(mixed - side).max() < APART:
            raise StepFailed(f"the middle of the dissolve shows {mixed.round()}, the {name} film's "
                             f"{side.round()}: no mix")


def steps(session):
    paths = make_films(session.path("media"))
    export = session.path("dissolve.mp4")
    project = session.path("dissolve.vproj")

    with session.step("a new Widescreen HD project at 30 frames a second"):
        session.start(ready="Start")
        project_steps.skip_welcome(session)
        new_widescreen_project(session)
    with session.step("the red and the blue film come in through the Import dialog"):
        project_steps.click_for(session, "Import", "dialog", "Open")
        session.choose_in_file_dialog("Open", session.path("media"), ["red.mp4", "blue.mp4"])
        session.node("alert", "2 files imported")
    with session.step("the red film and then the blue one go on the timeline"):
        place(session, "red.mp4", "Home", 0)
        place(session, "blue.mp4", "End", SECONDS)
        clip_node(session, "blue.mp4", f"0:{SECONDS:02d} to 0:{2 * SECONDS:02d} on V1")
    with session.step("a cross dissolve at the cut"):
        go(session, "Home", 0)
        session.key("Down")
        session.wait("the playhead at the cut",
                     lambda: abs(position(session) - SECONDS) < 1 / 60)
        session.key("ctrl+d")
        session.wait_undo("Transition")

    with session.step("an H.264 export, its progress in the top bar"):
        session.click(session.node("push button", "Export"))
        session.node("dialog", "Export the video")
        session.click(session.node("push button", "Export…"))
        session.choose_in_file_dialog("Save As", session.out, [os.path.basename(export)])
        seen = []
        finished = f"Export finished: {os.path.basename(export)}"

        def ended():
            number = shown_progress(session)
            if number is not None and number not in seen:
                seen.append(number)
            return session.lookup("alert", finished) is not None

        session.wait(f"the alert {finished!r}", ended, seconds=120, interval=0.05)
        session.wait_file(export)
        if len(seen) < 2:
            raise StepFailed(f"the top bar read the export's progress as {seen} only")
        if seen != sorted(seen) or not all(0 <= n <= 100 for n in seen):
            raise StepFailed(f"the top bar's progress went {seen}")
        session.screenshot("exported")
        if shown_progress(session) is not None:
            raise StepFailed("the top bar still shows an export after it finished")

    with session.step("Ctrl+S saves the project"):
        session.key("ctrl+s")
        session.choose_in_file_dialog("Save As", session.out, [os.path.basename(project)])
        session.node("alert", f"Saved as {os.path.basename(project)}")
        middle, duration = dissolve_middle(sequence_of(document_of(project)))

    with session.step("the exported frame in the middle of the dissolve mixes the two films"):
        if duration <= 0:
            raise StepFailed(f"the dissolve lasts {duration} s")
        mixed = centre_colour(media.frame_at(export, middle))
        red = centre_colour(media.frame_at(paths["red"], SECONDS / 2))
        blue = centre_colour(media.frame_at(paths["blue"], SECONDS / 2))
        try:
            check_mix(mixed, red, blue)
        except StepFailed:
            media.write_frame(export, middle, session.path("dissolve-middle.png"))
            raise
        project_steps.quit_with_nothing_to_ask(session)


driver.run(steps)
