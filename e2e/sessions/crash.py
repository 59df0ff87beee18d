"""Session 4, a crash. A project is made and saved through the program, then edited: retitled
and given a second title. Once the autosave journal has written those edits (its "state.json"
in the data folder's recovery slot, with the slot's record naming the project), one more edit
is made and the program is killed with SIGKILL. The next start asks about the unsaved work of
the project; Open gives the recovered tab, which Save As writes: as jq reads it, it holds the
clips that were on screen when the journal was written, not the edit after it."""
import collections
import glob
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import program_session  # noqa: E402
import project_steps  # noqa: E402

PROJECT = "Crash course.vproj"
SAVED_TITLE = "Saved words"
JOURNALLED_TITLE = "Journalled words"
LATE_TITLE = "Late words"
FAULT_TITLE = "Fault words"
# A change rests 30 s before the periodic autosave journals it.
JOURNAL_SECONDS = 90


def journal_written(session, name, after):
    """The recovery slot whose record names `name` and whose "state.json" was replaced after
    `after` (nanoseconds), as (record, state) paths; None before then."""
    for record in glob.glob(os.path.join(session.data, "recovery", "*", "*.json")):
        state = os.path.join(record[:-len(".json")] + ".journal", "state.json")
        try:
            with open(record) as f:
                named = json.load(f).get("name")
            if named == name and os.stat(state).st_mtime_ns > after:
                return record, state
        except (OSError, ValueError):
            continue
    return None


def make_journal_unwritable(session, name):
    """The deliberate fault: a first edit journalled, then its "state.json" made a folder."""
    with session.step("the fault: a first edit is journalled, then its state.json made a folder"):
        edited = time.time_ns()
        project_steps.retitle(session, FAULT_TITLE)
        _, state = session.wait(f"the autosave journal of {name!r} to be written",
                                lambda: journal_written(session, name, edited),
                                seconds=JOURNAL_SECONDS, interval=0.05)
        os.remove(state)
        os.mkdir(state)


def layout(clips):
    """The clips of a project as a multiset of (start, length, name), whatever their ids."""
    return collections.Counter(clips.values())


def steps(session):
    paths = media.make_media(session.path("media"))
    os.makedirs(session.path("projects"))
    project = session.path("projects", PROJECT)
    name = PROJECT  # the name the tab shows
    project_steps.make_titled_project(session, paths["film"], project, SAVED_TITLE)
    saved = program_session.clips_of(project)
    if os.environ.get("E2E_FAULT") == "unwritable-journal":
        make_journal_unwritable(session, name)

    with session.step(f"edits: the title retitled {JOURNALLED_TITLE!r}, and a second title"):
        edited = time.time_ns()
        project_steps.retitle(session, JOURNALLED_TITLE)
        session.key("Escape")
        session.key("ctrl+t")
        session.wait_undo("Title")
    with session.step("the autosave journal writes the edits"):
        session.wait(f"the autosave journal of {name!r} to be written",
                     lambda: journal_written(session, name, edited),
                     seconds=JOURNAL_SECONDS, interval=0.05)
        session.screenshot("journalled")
    with session.step(f"one more edit, {LATE_TITLE!r}, then SIGKILL"):
        project_steps.retitle(session, LATE_TITLE)
        session.kill(signal.SIGKILL)
    with session.step("the next start asks about the unsaved work of the project"):
        session.start()
        session.node_where(f"the question \"Unsaved work was found\" about {name!r}",
                           lambda n: n.getRoleName() == "dialog" and
                           n.name == "Unsaved work was found" and
                           f"closed before {name} was saved" in n.description)
        session.screenshot("question")
    with session.step("Open gives the recovered tab, and Save As writes it"):
        session.click(session.node("push button", "Open"))
        session.node("frame", f"{name} (recovered)")
        recovered = session.path("projects", "Recovered.vproj")
        session.key("ctrl+shift+s")
        project_steps.answer_file_dialog(session, "Save As", recovered)
        session.wait_file(recovered)
    with session.step("the recovered project holds what was on screen at the journal's write"):
        texts = project_steps.title_texts(recovered)
        expected_texts = [JOURNALLED_TITLE, "Your title"]
        if sorted(texts) != sorted(expected_texts):
            raise driver.StepFailed(f"the recovered project holds the titles {texts!r}, not "
                                    f"{expected_texts!r}")
        clips = program_session.clips_of(recovered)
        (start, length, _), = saved.values()
        expected = layout({0: (start, length, JOURNALLED_TITLE), 1: (start, length, "Your title")})
        if layout(clips) != expected:
            raise driver.StepFailed(f"the recovered clips are {sorted(layout(clips))!r}, not "
                                    f"{sorted(expected)!r}")
    with session.step("Ctrl+Q ends the run"):
        project_steps.quit_with_nothing_to_ask(session)


driver.run(steps)
