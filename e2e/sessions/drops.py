"""Drops a person aims: in a new 1080p30 project, the sound's card dragged onto the empty Music
track lands there (and the Speech track stays empty); with Snap on the film's card dropped a
few pixels past where the film's first clip visibly ends lands exactly at its end, with neither
a gap nor an overlap; and a picture file dropped from the desktop onto the track above the video
lands there. The saved project is read with jq."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import project_steps  # noqa: E402
from driver import StepFailed  # noqa: E402
from timeline_steps import new_widescreen_project  # noqa: E402

# Pixels past the first clip's right edge where the second card is let go: at the timeline's
# zoom a few frames, inside the 8-pixel snap reach.
PAST_THE_END = 4

# The clip names of each track of the saved sequence, their times as stored, and per track
# whether each clip starts exactly where the one before it ends (times are exact fractions "n/d"
# or whole numbers, compared as n1 * d2 == n2 * d1).
TRACKS = r"""
def frac: split("/") | map(tonumber) | if length == 1 then . + [1] else . end;
def plus(a; b): [a[0] * b[1] + b[0] * a[1], a[1] * b[1]];
def same(a; b): a[0] * b[1] == b[0] * a[1];
.timeline.sequences[0]
| [(.video_tracks + .audio_tracks)[]
   | {name, clips: [.clips[] | {name, duration, start: (.start | frac),
                                end: plus(.start | frac; .duration | frac)}]}]
| {tracks: map({(.name): [.clips[] | [.name, .duration]]}) | add,
   touching: map({(.name): (.clips as $c | [range(1; $c | length)]
                            | all(same($c[. - 1].end; $c[.].start)))}) | add}
"""


def saved_tracks(session, path):
    return project_steps.saved_document_jq(session, path, TRACKS)


def row_buttons(session, name):
    """The track header buttons named `name`, top to bottom: one per track row of a kind."""
    return sorted(session.find_all(lambda n: n.getRoleName() == "push button" and n.name == name),
                  key=lambda n: session.extents(n).y)


def clip_nodes(session, name):
    return session.find_all(lambda n: n.getRoleName() == "push button" and n.name == name and
                            " on " in n.description)


def centre(session, node):
    box = session.extents(node)
    return box.x + box.width // 2, box.y + box.height // 2


def media_card(session, name):
    """The media panel's card named `name` (the timeline's clips of it are named so too)."""
    return session.node_where(f"the media card {name!r}",
                              lambda n: n.getRoleName() == "push button" and n.name == name and
                              " on " not in n.description)


def drag_card(session, card, to):
    """Drags the media card named `card` to the screen point `to` and lets go there: the pointer
    rests on the card before the press, as a hand's does."""
    start = centre(session, media_card(session, card))
    session.xdotool("mousemove", *start)
    time.sleep(0.3)
    session.xdotool("mousedown", 1)
    session.drag_moves(start, to, 16)
    time.sleep(0.2)
    session.xdotool("mouseup", 1)


def steps(session):
    paths = media.make_media(session.path("media"))
    project = session.path("drops.vproj")

    with session.step("a new Widescreen HD project at 30 frames a second"):
        session.start(ready="Start")
        session.click(session.node("push button", "Skip"))
        new_widescreen_project(session)

    with session.step("the film and the sound come in through the Import dialog"):
        session.click(session.node("push button", "Import"))
        session.choose_in_file_dialog("Open", session.path("media"), ["film.mp4", "tone.wav"])
        session.node("alert", "2 files imported")
        media_card(session, "film.mp4")
        media_card(session, "tone.wav")
        session.wait_undo("Import")

    with session.step("the sound's card dropped on the empty Music track lands there"):
        music = row_buttons(session, "Mute")[1]  # A1 Speech, then A2 Music
        row = session.extents(music)
        # Right of the header, a little into the clip area.
        drag_card(session, "tone.wav", (row.x + row.width + 160, row.y + row.height // 2))
        session.wait_undo("Add clip")
        session.wait("the sound clip on A2", lambda: any(
            n.description.endswith(" on A2") for n in clip_nodes(session, "tone.wav")))

    with session.step("with Snap on, the film's card dropped just past the film's end lands at "
                      "it"):
        top = row_buttons(session, "Hide this track")
        video_row = session.extents(top[-1])  # the lowest video row is V1
        y = video_row.y + video_row.height // 2
        drag_card(session, "film.mp4", (video_row.x + video_row.width + 60, y))
        session.wait("the film on V1", lambda: len(clip_nodes(session, "film.mp4")) == 2)
        first = [n for n in clip_nodes(session, "film.mp4") if " on V1" in n.description][0]
        box = session.extents(first)
        drag_card(session, "film.mp4", (box.x + box.width + PAST_THE_END, y))
        session.wait("the second film clip on V1", lambda: len(
            [n for n in clip_nodes(session, "film.mp4") if " on V1" in n.description]) == 2)
        session.screenshot("dropped")

    with session.step("a picture file dropped from the desktop on V2 lands there"):
        above = session.extents(row_buttons(session, "Hide this track")[0])
        session.drop_files_at([paths["picture"]], (above.x + above.width + 100,
                                                   above.y + above.height // 2))
        session.node("alert", "1 file imported")
        session.wait("the picture on V2", lambda: any(
            n.description.endswith(" on V2") for n in clip_nodes(session, "picture.png")))

    with session.step("the saved project holds the drops where they were aimed"):
        session.key("ctrl+s")
        session.choose_in_file_dialog("Save As", session.out, [os.path.basename(project)])
        session.node("alert", f"Saved as {os.path.basename(project)}")
        read = saved_tracks(session, project)
        tracks, touching = read["tracks"], read["touching"]
        # Whole clips: the film lasts 10 s, the sound and the still 5 s, so nothing was cut into.
        film, sound, still = ["film.mp4", "10"], ["tone.wav", "5"], ["picture.png", "5"]
        want = {"V1": [film, film], "V2": [still], "A1": [film, film], "A2": [sound]}
        if tracks != want:
            raise StepFailed(f"the saved sequence holds {tracks}, not {want}")
        for track in ("V1", "A1"):
            if not touching[track]:
                raise StepFailed(f"the film's clips on {track} leave a gap or overlap: "
                                 f"{json.dumps(read)}")

    with session.step("Ctrl+Q quits"):
        project_steps.quit_with_nothing_to_ask(session)


driver.run(steps)
