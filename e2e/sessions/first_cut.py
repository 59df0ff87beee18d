"""Session 1, a first cut: the first run's welcome sheet and start screen; a new 1080p30 project;
the film and the picture imported through the Import dialog, the sound by a drop; the film and
the picture on the timeline, the film split at 4 s and its second part taken out with the gap
closed, a cross dissolve between film and picture, the title "End to end" and a caption; 2 s of
playing (the playhead and the level meter move); an H.264 export with the default preset and the
captions burnt in; save; undo of every step and redo of every step; quit; the saved project
opened again.

The export is checked as soon as it is written, with the program still showing the cut: by
ffprobe (the sequence's length and size), against the film's own frame (the title and the
caption are drawn where they belong, and nothing else differs) and against ffmpeg's loudness of
the same sound. The saved files are read back as JSON."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import project_steps  # noqa: E402
from driver import StepFailed  # noqa: E402
from timeline_steps import (FRAME, clip_node, clip_nodes, clips_of, document_of,  # noqa: E402
                            go, new_widescreen_project, place, position, sequence_of)

CUT_AT = 4  # seconds: where the film is split
PICTURE_SECONDS = 5  # a still's length on the timeline
SEQUENCE_SECONDS = CUT_AT + PICTURE_SECONDS
CHECK_AT = 1.5  # seconds: a frame with the title and the caption shown, away from the dissolve
# Boxes of a 1080p frame as (left, top, right, bottom): the centred title and the caption band.
TITLE_BOX = (560, 440, 1360, 640)
CAPTION_BOX = (560, 860, 1360, 1060)


def meter(session):
    node = session.lookup_where(lambda n: n.name == "Sound level" and n.getRoleName() == "panel")
    return node.queryValue().currentValue if node is not None else None


def steps(session):
    paths = media.make_media(session.path("media"))
    export = session.path("cut.mp4")
    project = session.path("cut.vproj")

    with session.step("the first run shows the welcome sheet"):
        session.start(ready="Start")
        session.node("push button", "Skip")
    with session.step("Skip leaves the start screen"):
        session.click(session.node("push button", "Skip"))
        session.gone("push button", "Skip")
        session.node("push button", "Custom")
        session.screenshot("start-screen")

    with session.step("a new Widescreen HD project at 30 frames a second"):
        new_widescreen_project(session)
        session.node("push button", "Import")

    with session.step("the film and the picture come in through the Import dialog"):
        session.click(session.node("push button", "Import"))
        session.choose_in_file_dialog("Open", session.path("media"),
                                      ["film.mp4", "picture.png"])
        session.node("alert", "2 files imported")
        session.node("push button", "film.mp4")
        session.node("push button", "picture.png")
        session.wait_undo("Import")
    with session.step("the sound comes in by a drop on the media panel"):
        session.drop_files([paths["tone"]], session.node("push button", "picture.png"))
        session.node("alert", "1 file imported")
        session.node("push button", "tone.wav")

    with session.step("the film and then the picture go on the timeline"):
        place(session, "film.mp4", "Home", 0)
        session.wait("the film on V1 and A1", lambda: len(clip_nodes(session, "film.mp4")) == 2)
        place(session, "picture.png", "End", 10)
        clip_node(session, "picture.png", "0:10 to 0:15 on V1")

    with session.step(f"the film is split at {CUT_AT} s"):
        go(session, "Home", 0)
        session.xdotool("key", "--delay", "8", *["Right"] * round(CUT_AT / FRAME))
        session.wait(f"the playhead at {CUT_AT} s",
                     lambda: abs(position(session) - CUT_AT) < FRAME / 2)
        session.key("ctrl+k")
        session.wait_undo("Split")
        clip_node(session, "film.mp4", "0:04 to 0:10 on V1")
    with session.step("the film's second part goes and the gap closes"):
        session.click(clip_node(session, "film.mp4", "0:04 to 0:10 on V1"))
        session.wait("the second part selected",
                     lambda: selected_span(session) == "0:04 to 0:10 on V1")
        session.key("shift+Delete")
        session.wait_undo("Delete and close gap")
        clip_node(session, "picture.png", "0:04 to 0:09 on V1")

    with session.step("a cross dissolve between the film and the picture"):
        session.key("ctrl+d")
        session.wait_undo("Transition")

    with session.step("the title \"End to end\""):
        go(session, "Home", 0)
        session.key("ctrl+t")
        session.wait_undo("Title")
        session.click(session.node("text", "Title text"))
        session.key("ctrl+a")
        session.type_text("End to end")
        session.wait_undo("Title text")
        clip_node(session, "End to end", "0:00 to 0:04 on V2")
    with session.step("a caption"):
        session.key("ctrl+4")
        session.wait("the Captions workspace", lambda: checked(session, "Captions"))
        session.click(session.node("push button", "Add Caption"))
        session.wait_undo("Caption")
        session.key("ctrl+1")
        session.screenshot("the-cut")

    with session.step("2 s of playing move the playhead and the level meter"):
        go(session, "Home", 0)
        session.click(session.node("push button", "Play"))
        levels = []
        end = time.monotonic() + 2
        while time.monotonic() < end:
            levels.append(meter(session))
            time.sleep(0.1)
        session.click(session.node("push button", "Pause"))
        session.node("push button", "Play")
        played = position(session)
        if not 1 <= played <= 3.5:
            raise StepFailed(f"2 s of playing moved the playhead to {played:.2f} s")
        heard = [v for v in levels if v is not None]
        if not heard or max(heard) <= 0 or len(set(heard)) < 2:
            raise StepFailed(f"the level meter did not move while playing: {levels}")

    with session.step("an H.264 export with the default preset and the captions burnt in"):
        session.click(session.node("push button", "Export"))
        session.node("dialog", "Export the video")
        session.click(session.node("check box", "Burn the captions into the picture"))
        session.click(session.node("push button", "Export…"))
        session.choose_in_file_dialog("Save As", session.out, [os.path.basename(export)])
        session.node("alert", f"Export finished: {os.path.basename(export)}", seconds=90)
        session.wait_file(export)

    with session.step("the export has the sequence's length and size, the title and caption "
                      "drawn and the mix's loudness"):
        check_export(session, paths, export)

    with session.step("Ctrl+S saves the project"):
        session.key("ctrl+s")
        session.choose_in_file_dialog("Save As", session.out, [os.path.basename(project)])
        session.node("alert", f"Saved as {os.path.basename(project)}")
        cut = document_of(project)
        check_cut(sequence_of(cut))

    with session.step("undoing every step gives the empty sequence"):
        steps_undone = step_history(session, "ctrl+z")
        empty = sequence_of(save_as(session, "undone.vproj"))
        tracks = empty["video_tracks"] + empty["audio_tracks"]
        if any(t["clips"] or t["transitions"] for t in tracks) or empty["captions"]:
            raise StepFailed(f"after {steps_undone} undos the sequence still holds "
                             f"{clips_of(empty)} and the captions {empty['captions']}")
    with session.step("redoing every step gives the cut again"):
        steps_redone = step_history(session, "ctrl+shift+z")
        if steps_redone != steps_undone:
            raise StepFailed(f"{steps_undone} undos were given back by {steps_redone} redos")
        redone = save_as(session, "redone.vproj")
        if redone != cut:
            raise StepFailed(f"redo gave {clips_of(sequence_of(redone))}, not the cut "
                             f"{clips_of(sequence_of(cut))}")

    with session.step("Ctrl+Q quits"):
        project_steps.quit_with_nothing_to_ask(session)

    with session.step("the saved project opens again as it was saved"):
        session.start(args=[project])
        session.node("frame", os.path.basename(project))
        clip_node(session, "End to end", "0:00 to 0:04 on V2")
        again = save_as(session, "reopened.vproj")
        if again != cut:
            raise StepFailed(f"the opened project saves as {clips_of(sequence_of(again))}, not "
                             f"{clips_of(sequence_of(cut))}")
        session.key("ctrl+q")
        session.wait_exit()


def checked(session, name):
    """Whether the radio button `name` is the one chosen."""
    import pyatspi

    node = session.lookup("radio button", name)
    states = node.getState() if node is not None else None
    return states is not None and (states.contains(pyatspi.STATE_CHECKED) or
                                   states.contains(pyatspi.STATE_SELECTED))


def selected_span(session):
    """The span of the selected video clip, as its node describes it."""
    import pyatspi

    found = session.lookup_where(lambda n: n.getRoleName() == "push button" and
                                 " on V" in n.description and
                                 n.getState().contains(pyatspi.STATE_SELECTED))
    return found.description if found is not None else None


def save_as(session, name):
    """Ctrl+Shift+S into the session's folder as `name`; the written document."""
    session.key("ctrl+shift+s")
    session.choose_in_file_dialog("Save As", session.out, [name])
    session.node("alert", f"Saved as {name}")
    return document_of(session.path(name))


def shown_state(session):
    """What the editor shows of its document: the Undo and Redo buttons' names, the media cards
    and the timeline's clips with their spans."""
    return sorted((n.getRoleName(), n.name, n.description) for n in session.find_all(
        lambda n: n.getRoleName() == "push button" and
        (n.name.startswith(("Undo", "Redo")) or n.description.count(" to ") == 1 or
         "." in n.name)))


def step_history(session, key, most=60):
    """Presses `key` (Ctrl+Z or Ctrl+Shift+Z) until the editor shows nothing left to take back
    or give again; how many presses that took."""
    button = "Undo" if key == "ctrl+z" else "Redo"
    for count in range(most):
        if session.lookup("push button", button) is not None:
            return count
        before = shown_state(session)
        session.key(key)
        session.wait(f"{key} to change what the editor shows",
                     lambda: shown_state(session) != before)
    raise StepFailed(f"{most} presses of {key} left {session.undo_name()!r}")


def check_cut(sequence):
    """What the saved sequence must hold after the session's edits."""
    clips = clips_of(sequence)
    want = {"V1": [("film.mp4", "0", str(CUT_AT)), ("picture.png", str(CUT_AT),
                                                      str(PICTURE_SECONDS))],
            "V2": [("End to end", "0", str(CUT_AT))],
            "A1": [("film.mp4", "0", str(CUT_AT))], "A2": []}
    if clips != want:
        raise StepFailed(f"the saved sequence holds {clips}, not {want}")
    video = sequence["video"]
    if (video["width"], video["height"], video["rate"]) != (1920, 1080, "30/1"):
        raise StepFailed(f"the saved sequence is {video}, not 1920 × 1080 at 30/1")
    dissolves = [t for t in sequence["video_tracks"][0]["transitions"]
                 if t["kind"] == "cross_dissolve" and t["at"] == str(CUT_AT)]
    if not dissolves:
        raise StepFailed(f"no cross dissolve at {CUT_AT} s: "
                         f"{sequence['video_tracks'][0]['transitions']}")
    if len(sequence["captions"]) != 1:
        raise StepFailed(f"the saved sequence has the captions {sequence['captions']}")


def check_export(session, paths, export):
    found = media.probe(export)
    video, sound = found["video"], found["audio"]
    if video is None or video["codec_name"] != "h264":
        raise StepFailed(f"the export's picture is not H.264: {video}")
    if (video["width"], video["height"], video["r_frame_rate"]) != (1920, 1080, "30/1"):
        raise StepFailed(f"the export is {video['width']} × {video['height']} at "
                         f"{video['r_frame_rate']}, not 1920 × 1080 at 30/1")
    if abs(found["duration"] - SEQUENCE_SECONDS) > FRAME + 0.03:
        raise StepFailed(f"the export lasts {found['duration']} s, not {SEQUENCE_SECONDS} s")
    if sound is None:
        raise StepFailed("the export has no sound")
    try:
        check_drawn(media.frame_at(export, CHECK_AT), media.frame_at(paths["film"], CHECK_AT))
    except StepFailed:
        # The exported frame itself, beside the screenshot of the viewer at the playhead.
        media.write_frame(export, CHECK_AT, session.path("export-frame.png"))
        raise
    # The same sound made by ffmpeg: the film's first part, then silence under the picture.
    made = media.loudness(paths["film"], f"atrim=0:{CUT_AT},apad=whole_dur={SEQUENCE_SECONDS}")
    got = media.loudness(export)
    if abs(got - made) > 0.5:
        raise StepFailed(f"the export's loudness is {got} LUFS, ffmpeg's mix {made} LUFS")


def check_drawn(exported, film):
    """The frame differs from the film's own frame where the title and the caption are drawn,
    and nowhere else."""
    differs = (abs(exported.astype(int) - film.astype(int)).max(axis=2) > 48)

    def share(box):
        left, top, right, bottom = box
        return differs[top:bottom, left:right].mean()

    outside = differs.copy()
    for left, top, right, bottom in (TITLE_BOX, CAPTION_BOX):
        outside[top:bottom, left:right] = False
    for what, box in (("title", TITLE_BOX), ("caption", CAPTION_BOX)):
        if share(box) < 0.03:
            raise StepFailed(f"the exported frame at {CHECK_AT} s shows no {what}: "
                             f"{share(box):.1%} of its box differs from the film's frame")
    if outside.mean() > 0.01:
        raise StepFailed(f"the exported frame at {CHECK_AT} s differs from the film's frame in "
                         f"{outside.mean():.1%} of the picture outside the title and caption")


driver.run(steps)
