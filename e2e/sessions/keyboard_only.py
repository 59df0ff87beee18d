"""A first cut made with the keyboard alone, as a person who uses no pointer makes it: the welcome
sheet goes with Escape; Tab reaches Custom on the start screen, and the New Sequence sheet's
size and rate lists take the arrows, as does the editor's choice of the Advanced interface (where
Delete leaves a gap); Undo reads as unusable to a screen reader until Ctrl+I's Open panel
imports the film by typed names; Tab
reaches the film's card, whose Enter shows it in the source monitor, and Tab goes on to the
timeline; F10 opens the main menu, where Right and Left go from menu to menu as in a menu bar,
and Escape hands the focus back to the timeline, F1 shows the
help and hides it again; there L plays, K stops and J plays back, I and O mark the source from 1 s to 4 s, and
the comma inserts it, twice; Ctrl+K splits the second clip, Delete takes its first part out and
leaves the gap, an insert at the start is taken out again with Shift+Delete, which closes its
gap; Tab reaches the Undo button, whose Enter undoes, then Ctrl+Z twice and Ctrl+Shift+Z twice
go back and forth; Ctrl+4 shows the captions, where Add Caption adds a cue that Delete deletes
again; Ctrl+S saves through the Save
As panel. The saved project, read with jq, holds the clips those keys leave.

The session sends no pointer event at all: its driver refuses every xdotool command but keys and
typing, so a step that needs the pointer fails the session."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import project_steps  # noqa: E402
from driver import StepFailed  # noqa: E402
from timeline_steps import FRAME, clip_nodes, is_editor_frame, position  # noqa: E402

FILM = "film.mp4"
MARK_IN, MARK_OUT = 1, 4  # seconds of the film the source marks keep
PART = MARK_OUT - MARK_IN
SPLIT_AT = 2 * PART - 1.5  # seconds: inside the second clip
PROJECT = "keys.vproj"
HELP_GUIDE = "Start a video"  # the first guide of the help column

# Each track of the saved sequence as [name, [[start, end, source start]...]] in seconds.
SPANS = r"""
def seconds: split("/") | map(tonumber) | if length == 2 then .[0] / .[1] else .[0] end;
.timeline.sequences[0] | (.video_tracks + .audio_tracks)
| map(select(.clips | length > 0)
      | [.name, [.clips[] | [(.start | seconds), ((.start | seconds) + (.duration | seconds)),
                             (.source_in | seconds)]]])
"""


def focused(session):
    """The node that has the keyboard focus, or None."""
    import pyatspi

    found = session.find_all(lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))
    return found[-1] if found else None


def usable(node):
    """Whether a screen reader hears the control as one that can be used now."""
    import pyatspi

    states = node.getState()
    return states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)


def describe(node):
    return "nothing" if node is None else f"the {node.getRoleName()} {node.name!r}"


def tab_to(session, role, name, presses=40):
    """Tab until the node `role` `name` has the focus."""
    seen = []
    for _ in range(presses):
        session.key("Tab")
        time.sleep(0.15)
        node = focused(session)
        if node is not None and node.getRoleName() == role and node.name == name:
            return node
        seen.append(describe(node))
    raise StepFailed(f"Tab never reached the {role} {name!r}; it went through "
                     f"{', '.join(dict.fromkeys(seen))}")


def checked(session, name):
    import program_session

    node = session.lookup("radio button", name)
    return node is not None and program_session.checked(node)


def press_until(session, key, what, done, presses=10):
    """`key` until done() holds."""
    for _ in range(presses):
        if done():
            return
        session.key(key)
        time.sleep(0.2)
    if not done():
        raise StepFailed(f"{key} never gave {what}")


def step_to(session, seconds):
    """Home, then Right a frame at a time, to `seconds` of what the monitor shows."""
    session.key("Home")
    session.wait("the monitor at its start", lambda: position(session) < FRAME / 2, 5)
    session.xdotool("key", "--delay", "8", *["Right"] * round(seconds / FRAME))
    session.wait(f"the monitor at {seconds} s", lambda: abs(position(session) - seconds) < FRAME / 2,
                 5)


def film_clips(session, count, label):
    """Waits until the last undo step is `label` and the film shows `count` times on the
    timeline (its picture and its sound)."""
    session.wait_undo(label)
    session.wait(f"{count} clips of the film on the timeline",
                 lambda: len(clip_nodes(session, FILM)) == count, 10)


def spans(session, path):
    return project_steps.saved_document_jq(session, path, SPANS)


def expected(*clips):
    """The film's picture on V1 and its sound on A1, each clip (start, end, source start)."""
    rows = [[float(a) for a in clip] for clip in clips]
    return [["V1", rows], ["A1", rows]]


def steps(session):
    session.keyboard_only = True
    media.make_media(session.path("media"))

    with session.step("Escape lets the welcome sheet go"):
        session.start(ready="Start")
        session.node("push button", "Skip")
        session.key("Escape")
        session.gone("push button", "Skip")
    with session.step("Tab reaches Custom, and the New Sequence sheet's lists take the arrows"):
        tab_to(session, "push button", "Custom")
        session.key("Return")
        session.node("dialog", "New Sequence…")
        tab_to(session, "panel", "Made for")
        session.key("End")
        session.wait("the last size chosen", lambda: checked(session, "Widescreen 720p"), 5)
        session.key("Home")
        session.wait("Widescreen HD chosen", lambda: checked(session, "Widescreen HD"), 5)
        tab_to(session, "panel", "Frames per second")
        press_until(session, "Right", "30 frames a second", lambda: checked(session, "30"))
        session.key("Return")
        session.node_where("the editor window", is_editor_frame)
        session.wait("the timeline to have the focus",
                     lambda: describe(focused(session)) == "the panel 'Timeline'", 10)
    with session.step("the arrows choose the Advanced interface, whose Delete leaves the gap"):
        tab_to(session, "panel", "Interface")
        session.key("Right")
        session.wait("the Advanced interface", lambda: checked(session, "Advanced"), 10)
    with session.step("Ctrl+I's Open panel imports the film by its typed name, and Undo, "
                      "unusable before, can be used after it"):
        if usable(session.node("push button", "Undo")):
            raise StepFailed("Undo says it can be used with nothing to undo")
        session.key("ctrl+i")
        session.choose_in_file_dialog("Open", session.path("media"), [FILM])
        session.node("alert", "1 file imported")
        session.wait_undo("Import")
        session.wait("Undo to say it can be used",
                     lambda: usable(session.node("push button", "Undo Import")), 5)
    with session.step("Tab reaches the film's card, and Enter shows it in the source monitor"):
        tab_to(session, "push button", FILM)
        session.key("Return")
        session.wait("the source monitor", lambda: checked(session, "Source"), 10)
        tab_to(session, "panel", "Timeline")
    with session.step("F10 opens the main menu, Right and Left go from menu to menu, and Escape "
                      "hands the focus back to the timeline"):
        session.key("F10")
        session.node("menu item", "File", 10)
        session.key("Right")  # opens the first menu, the program's own
        session.key("Right")  # on its first entry, which has no submenu: the File menu
        session.node("menu item", "New Project…", 10)
        session.key("Right")
        session.node("menu item", "Redo", 10)
        session.gone("menu item", "New Project…", 10)
        session.key("Left")
        session.node("menu item", "New Project…", 10)
        session.gone("menu item", "Redo", 10)
        session.key("Escape")  # File closes; the list of menus stays
        session.gone("menu item", "New Project…", 10)
        session.node("menu item", "File", 10)
        session.key("Escape")
        session.gone("menu item", "File", 10)
        session.wait("the timeline to have the focus again",
                     lambda: describe(focused(session)) == "the panel 'Timeline'", 10)
    with session.step("F1 shows the help, and F1 hides it again"):
        session.key("F1")
        session.node("push button", HELP_GUIDE, 10)
        session.key("F1")
        session.gone("push button", HELP_GUIDE, 10)
        session.wait("the timeline to keep the focus",
                     lambda: describe(focused(session)) == "the panel 'Timeline'", 10)

    with session.step("L plays the source, K stops it, J plays it back"):
        session.key("l")
        session.wait("L to play the source", lambda: position(session) > 0.5, 10)
        session.key("k")
        stopped = position(session)
        time.sleep(0.5)
        if position(session) != stopped:
            raise StepFailed(f"K left the source playing: {stopped} s, then {position(session)} s")
        session.key("j")
        session.wait("J to play the source back", lambda: position(session) < stopped - 0.2, 10)
        session.key("k")
    with session.step(f"I and O mark the source from {MARK_IN} s to {MARK_OUT} s, and the comma "
                      "inserts it twice"):
        step_to(session, MARK_IN)
        session.key("i")
        step_to(session, MARK_OUT)
        session.key("o")
        session.key("comma")
        film_clips(session, 2, "Insert")
        session.wait("the timeline in the monitor", lambda: checked(session, "Timeline"), 10)
        session.key("End")
        session.wait(f"the playhead at {PART} s", lambda: abs(position(session) - PART) < FRAME / 2,
                     5)
        session.key("comma")
        film_clips(session, 4, "Insert")

    with session.step(f"Ctrl+K splits the second clip at {SPLIT_AT} s"):
        step_to(session, SPLIT_AT)
        session.key("ctrl+k")
        film_clips(session, 6, "Split")
    with session.step("Delete takes the selected first part out and leaves its gap"):
        session.key("Delete")
        film_clips(session, 4, "Delete")
    with session.step("an insert at the start, taken out again by Shift+Delete, which closes "
                      "the gap"):
        session.key("Home")
        session.key("comma")
        film_clips(session, 6, "Insert")
        session.key("shift+Delete")
        film_clips(session, 4, "Delete and close gap")
    with session.step("Tab reaches Undo, whose Enter undoes; Ctrl+Z twice, Ctrl+Shift+Z twice"):
        tab_to(session, "push button", "Undo Delete and close gap", presses=80)
        session.key("Return")
        film_clips(session, 6, "Insert")
        for label, count in (("Delete", 4), ("Split", 6)):
            session.key("ctrl+z")
            film_clips(session, count, label)
        for label, count in (("Delete", 4), ("Insert", 6)):
            session.key("ctrl+shift+z")
            film_clips(session, count, label)

    with session.step("Ctrl+4 shows the captions, Add Caption adds a cue, and Delete on the "
                      "focused cue, which its description names, deletes it"):
        session.key("ctrl+4")
        tab_to(session, "push button", "Add Caption", presses=80)
        session.key("Return")
        session.wait_undo("Caption")
        cue = tab_to(session, "push button", "New caption")
        if "Delete" not in cue.description:
            raise StepFailed(f"the cue's description {cue.description!r} names no key")
        session.key("Delete")
        session.gone("push button", "New caption", 10)
        session.wait("the focus on Add Caption once no cue is left",
                     lambda: describe(focused(session)) == "the push button 'Add Caption'", 10)

    with session.step("Ctrl+S saves through the Save As panel, and the project holds the clips"):
        session.key("ctrl+s")
        session.choose_in_file_dialog("Save As", session.out, [PROJECT])
        session.node("alert", f"Saved as {PROJECT}")
        project = session.path(PROJECT)
        session.wait_file(project)
        # The insert at the start, then the two first clips, the gap the Delete left and the
        # second clip's last part.
        want = expected((0, PART, MARK_IN), (PART, 2 * PART, MARK_IN),
                        (SPLIT_AT + PART, 3 * PART, MARK_IN + SPLIT_AT - PART))
        saved = spans(session, project)
        if saved != want:
            raise StepFailed(f"the saved tracks are {saved}, not {want}")
    with session.step("Ctrl+Q quits"):
        project_steps.quit_with_nothing_to_ask(session)


driver.run(steps)
