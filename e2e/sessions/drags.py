"""Drags a person makes on the timeline: in a new 1080p30 project the film placed three times on
V1, its sound on A1 under each; the second clip dragged 9 s right over the third and back to
where it was (the project saved then holds the same tracks as the one saved before), the third
clip dragged up onto V2 (its sound stays on A1), and the first clip's end dragged 2 s left (its
sound follows it, and the later clips close up behind both). The saved projects are read with
jq."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import project_steps  # noqa: E402
from driver import StepFailed  # noqa: E402
from timeline_steps import is_editor_frame, new_widescreen_project  # noqa: E402

FRAME = 1 / 30
FILM = "film.mp4"
FILM_SECONDS = 10

# Each track of the saved sequence as {name: [[start, end]...]} with the times as exact fractions
# [numerator, denominator] in lowest terms, and the tracks' clips as stored (for comparing two
# saves).
TRACKS = r"""
def gcd(a; b): if b == 0 then a else gcd(b; a % b) end;
def lowest: gcd(.[0]; .[1]) as $g | [.[0] / $g, .[1] / $g];
def frac: split("/") | map(tonumber) | if length == 1 then . + [1] else . end;
def plus(a; b): [a[0] * b[1] + b[0] * a[1], a[1] * b[1]] | lowest;
.timeline.sequences[0] | (.video_tracks + .audio_tracks)
| {spans: map({(.name): [.clips[] | [(.start | frac | lowest),
                                     plus(.start | frac; .duration | frac)]]}) | add,
   clips: map({name, clips})}
"""


def saved_tracks(session, path):
    return project_steps.saved_document_jq(session, path, TRACKS)


def spans_in_seconds(tracks):
    """{track: [(start, end)...]} in seconds, for a person reading a failure."""
    return {name: [(round(s[0] / s[1], 3), round(e[0] / e[1], 3)) for s, e in spans]
            for name, spans in tracks["spans"].items()}


def whole(seconds):
    return [seconds, 1]


def save_as(session, name):
    """Ctrl+Shift+S into the session's folder as `name`; jq's reading of the written project."""
    session.key("ctrl+shift+s")
    session.choose_in_file_dialog("Save As", session.out, [name])
    session.node("alert", f"Saved as {name}")
    path = session.path(name)
    session.wait_file(path)
    return saved_tracks(session, path)


def clip_node(session, span):
    """The film's clip whose description begins with `span` ("0:10 to 0:20 on V1")."""
    return session.node_where(f"the clip {FILM!r} at {span}",
                              lambda n: n.getRoleName() == "push button" and n.name == FILM and
                              n.description.startswith(span))


def position(session):
    """The playhead's time in seconds, as the timecode under the viewer reads."""
    text = session.node("push button", "Go to a time").description  # "hh:mm:ss:ff"
    hours, minutes, seconds, frames = (int(p) for p in text.split(":"))
    return hours * 3600 + minutes * 60 + seconds + frames * FRAME


def video_rows(session):
    """The video track headers' "Hide this track" buttons, top to bottom: V2, then V1."""
    return sorted(session.find_all(lambda n: n.getRoleName() == "push button" and
                                   n.name == "Hide this track"),
                  key=lambda n: session.extents(n).y)


def focus_timeline(session):
    """A click on an empty stretch of the top video track, right of every clip: the timeline
    takes the keys and nothing stays selected."""
    frame = session.extents(session.node_where("the editor window", is_editor_frame))
    row = session.extents(video_rows(session)[0])
    session.click_at(frame.x + frame.width - 60, row.y + row.height // 2)
    time.sleep(0.3)


def insert_film_at_end(session, seconds):
    """Opens the film's card in the viewer, moves the timeline's playhead to the sequence's end
    (End), which is at `seconds`, and inserts the film there (,)."""
    session.click(session.node("push button", FILM), repeat=2)
    session.node("radio button", "Source")
    session.click(session.node("radio button", "Timeline"))
    focus_timeline(session)
    session.key("End")
    session.wait(f"End to move the playhead to {seconds} s",
                 lambda: abs(position(session) - seconds) < FRAME / 2, 5)
    session.key("comma")
    session.wait_undo("Insert")


def span_text(start, end, track):
    return f"0:{start:02d} to 0:{end:02d} on {track}"


def centre(box):
    return box.x + box.width // 2, box.y + box.height // 2


def hold_and_move(session, start, *stops, steps=12):
    """A press at `start`, the pointer through each of `stops` in `steps` moves each, a release:
    one drag, as a hand makes it."""
    session.xdotool("mousemove", *start)
    time.sleep(0.1)
    session.xdotool("mousedown", 1)
    here = start
    for stop in stops:
        session.drag_moves(here, stop, steps)
        here = stop
    time.sleep(0.1)
    session.xdotool("mouseup", 1)


def steps(session):
    paths = media.make_media(session.path("media"))

    with session.step("a new Widescreen HD project at 30 frames a second"):
        session.start(ready="Start")
        session.click(session.node("push button", "Skip"))
        session.gone("push button", "Skip")
        new_widescreen_project(session)

    with session.step("the film comes in through the Import dialog"):
        session.click(session.node("push button", "Import"))
        session.choose_in_file_dialog("Open", os.path.dirname(paths["film"]), [FILM])
        session.node("alert", "1 file imported")
        session.node("push button", FILM)

    with session.step("the film three times on V1, its sound on A1 under each"):
        for i in range(3):
            start = i * FILM_SECONDS
            insert_film_at_end(session, start)
            clip_node(session, span_text(start, start + FILM_SECONDS, "V1"))
            clip_node(session, span_text(start, start + FILM_SECONDS, "A1"))
        before = save_as(session, "three.vproj")
        want = [[whole(i * 10), whole(i * 10 + 10)] for i in range(3)]
        if before["spans"]["V1"] != want or before["spans"]["A1"] != want:
            raise StepFailed(f"the saved project holds {spans_in_seconds(before)}")
        session.screenshot("three-clips")

    second = session.extents(clip_node(session, span_text(10, 20, "V1")))
    per_second = second.width / FILM_SECONDS
    with session.step("the second clip dragged 9 s right over the third and back"):
        start = centre(second)
        over = (start[0] + round(9 * per_second), start[1])
        hold_and_move(session, start, over, start)
        session.wait_undo("Insert")  # the drag leaves nothing to take back
        clip_node(session, span_text(10, 20, "V1"))
        clip_node(session, span_text(20, 30, "A1"))
        back = save_as(session, "over-and-back.vproj")
        if back["clips"] != before["clips"]:
            raise StepFailed(f"the drag there and back left {spans_in_seconds(back)}, not "
                             f"{spans_in_seconds(before)}")

    with session.step("the third clip dragged up onto V2; its sound stays on A1"):
        third = session.extents(clip_node(session, span_text(20, 30, "V1")))
        row = session.extents(video_rows(session)[0])
        start = centre(third)
        hold_and_move(session, start, (start[0], row.y + row.height // 2))
        clip_node(session, span_text(20, 30, "V2"))
        moved = save_as(session, "moved.vproj")["spans"]
        if (moved["V1"] != want[:2] or moved["V2"] != want[2:] or moved["A1"] != want):
            raise StepFailed(f"after the move up the project holds {moved}")

    with session.step("the first clip's end dragged 2 s left: its sound follows it"):
        first = session.extents(clip_node(session, span_text(0, 10, "V1")))
        end = first.x + first.width
        edge = (end - 2, first.y + first.height // 2)
        hold_and_move(session, edge, (end - round(2 * per_second), edge[1]))
        session.wait_undo("Trim")
        trimmed = save_as(session, "trimmed.vproj")
        spans = trimmed["spans"]
        picture, sound = spans["V1"][0], spans["A1"][0]
        cut = picture[1][0] / picture[1][1]
        if abs(cut - 8) > 2 * FRAME:
            raise StepFailed(f"the first clip ends at {cut:.3f} s, not about 8 s: "
                             f"{spans_in_seconds(trimmed)}")
        if sound != picture:
            raise StepFailed(f"the first clip's sound spans {sound}, its picture {picture}: "
                             f"{spans_in_seconds(trimmed)}")
        if not (spans["V1"][1][0] == spans["A1"][1][0] == picture[1] and
                spans["V2"][0][0] == spans["A1"][2][0] == spans["V1"][1][1]):
            raise StepFailed(f"the later clips did not close up: {spans_in_seconds(trimmed)}")
        session.screenshot("trimmed")

    with session.step("Ctrl+Q ends the program, with nothing left to ask"):
        session.key("ctrl+q")
        status = session.wait_exit()
        if status != 0:
            raise StepFailed(f"the run ended with {status}")


driver.run(steps)
