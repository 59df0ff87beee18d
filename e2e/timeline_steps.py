"""Steps on the editor's timeline that several sessions take, at 30 frames a second: the saved
project's document and its clips, the timeline's clips as the accessibility tree shows them,
the playhead read from the viewer's timecode and moved by a key, and a media card inserted at
the playhead."""
import json
import os
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import StepFailed  # noqa: E402

FRAME = 1 / 30


def document_of(path):
    """The saved project's document, as JSON."""
    with zipfile.ZipFile(path) as container:
        return json.loads(container.read("document.json"))


def sequence_of(document):
    timeline = document["timeline"]
    return timeline["sequences"][0]


def clips_of(sequence):
    """{track name: [(clip name, start, duration)]} of the sequence, times as stored."""
    return {track["name"]: [(c["name"], c["start"], c["duration"]) for c in track["clips"]]
            for track in sequence["video_tracks"] + sequence["audio_tracks"]}


def clip_nodes(session, name):
    """The timeline's clips named `name`, as the accessibility tree shows them."""
    return session.find_all(lambda n: n.getRoleName() == "push button" and n.name == name and
                            " on " in n.description)


def clip_node(session, name, span):
    """The clip named `name` whose description begins with `span` ("0:04 to 0:10 on V1")."""
    return session.node_where(f"the clip {name!r} at {span}",
                              lambda n: n.getRoleName() == "push button" and n.name == name and
                              n.description.startswith(span))


def focus_timeline(session):
    """A click on an empty stretch of the top video track, right of every clip: the timeline
    takes the keys and nothing stays selected."""
    frame = session.extents(session.node_where("the editor window", is_editor_frame))
    top_track = min(session.find_all(lambda n: n.getRoleName() == "push button" and
                                     n.name == "Hide this track"),
                    key=lambda n: session.extents(n).y)
    row = session.extents(top_track)
    session.click_at(frame.x + frame.width - 60, row.y + row.height // 2)
    time.sleep(0.3)


def is_editor_frame(node):
    return node.getRoleName() == "frame" and node.name.endswith(".vproj")


def new_widescreen_project(session):
    """From the start screen's Custom: a Widescreen HD project at 30 frames a second, in view."""
    session.click(session.node("push button", "Custom"))
    session.node("dialog", "New Sequence…")
    session.click(session.node("radio button", "Widescreen HD"))
    session.click(session.node("radio button", "30"))
    session.click(session.node("push button", "Create"))
    session.node_where("the editor window", is_editor_frame)


def position(session):
    """The playhead's time in seconds, as the timecode under the viewer reads."""
    text = session.node("push button", "Go to a time").description  # "hh:mm:ss:ff"
    hours, minutes, seconds, frames = (int(p) for p in text.split(":"))
    return hours * 3600 + minutes * 60 + seconds + frames * FRAME


def go(session, key, seconds):
    """Gives the timeline the keys and presses `key`, which moves the playhead to `seconds`."""
    focus_timeline(session)
    session.key(key)
    try:
        return session.wait(f"{key} to move the playhead to {seconds} s",
                            lambda: abs(position(session) - seconds) < FRAME / 2, 3)
    except StepFailed:
        raise StepFailed(f"{key} left the playhead at {position(session):.3f} s, not {seconds} "
                         "s") from None


def place(session, name, key, seconds):
    """Opens the media card `name` in the viewer and inserts it on the timeline at the playhead,
    which `key` moves to `seconds` first."""
    session.click(session.node("push button", name), repeat=2)
    session.node("radio button", "Source")
    # The viewer back on the timeline: its timecode reads the timeline's playhead again.
    session.click(session.node("radio button", "Timeline"))
    go(session, key, seconds)
    session.key("comma")
    session.wait_undo("Insert")
