"""Session: Settings, and every way a person closes a window. The first run opens Settings from
the start screen, visits every page and changes one setting on each page that keeps one (the
guide, reduce motion, the graphics card for the on-device models); it closes Settings by its ×,
by Escape and by the desktop's close request (Alt+F4), and the program lives on after each;
then the main window's × on the start screen ends the run with status 0. The next run opens a
new project, opens Settings from the editor, changes the Editing page's snap and closes Settings
by its × and by Alt+F4; a title leaves the tab unsaved, the main window's × asks about it,
Cancel keeps the window and Don't Save ends the run with status 0. Each change is read back
from the file the program wrote it to, as jq reads it, once it is made and again at the end."""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import close_request  # noqa: E402
import driver  # noqa: E402
import project_steps  # noqa: E402
from driver import StepFailed  # noqa: E402

SETTINGS = "Settings"
UNTITLED = "Untitled.vproj"
# The pages in the sidebar's order, each with a control only that page shows.
PAGES = (("General", "check box", "Show the guide when a task starts"),
         ("Appearance", "check box", "Reduce motion"),
         ("Editing", "check box", "Snap while dragging"),
         ("AI Connect", "check box", "On for this session"),
         ("On-device models", "check box", "Use the graphics card"),
         ("About", "push button", "Write to us"))
# The change made on each page that keeps a setting: the switch, and the file and key it is
# written to with the value after the click. AI Connect's switch lasts the session and is kept
# nowhere; About keeps no setting.
PREFERENCES = "preferences"
MODELS = "models"
CHANGES = {"General": ("Show the guide when a task starts", PREFERENCES, "show_guides", False),
           "Appearance": ("Reduce motion", PREFERENCES, "reduce_motion", True),
           "On-device models": ("Use the graphics card", MODELS, "gpu", False),
           "Editing": ("Snap while dragging", PREFERENCES, "snap", False)}


def settings_file(session, kind):
    """The file a kind of setting is written to: the program's preferences in its data folder,
    the on-device models' settings in the models' own folder beside it."""
    if kind == PREFERENCES:
        return os.path.join(session.data, "preferences.json")
    vendor = os.path.basename(session.data).rsplit(".", 1)[0]
    return os.path.join(os.path.dirname(session.data), f"{vendor}.models", "settings.json")


def stored(path, key):
    """The value under `key` in the JSON file at `path`, read by jq; None when the file is
    missing or holds no such key."""
    if not os.path.exists(path):
        return None
    out = subprocess.run(["jq", "-c", f".{key}"], stdin=open(path, "rb"), capture_output=True,
                         check=True).stdout
    return json.loads(out)


def wait_stored(session, page):
    label, kind, key, value = CHANGES[page]
    path = settings_file(session, kind)
    try:
        session.wait(f"{key} to be {json.dumps(value)} in {path}",
                     lambda: stored(path, key) == value, 10)
    except StepFailed:
        raise StepFailed(f"after the click on {label!r}, {os.path.basename(path)} holds {key} = "
                         f"{json.dumps(stored(path, key))}, not {json.dumps(value)}") from None


def settings_frame(session):
    return session.node("frame", SETTINGS)


def in_frame(session, frame_name, role, name, seconds=30):
    """The node `role` `name` inside the window `frame_name` (both windows have a "Close")."""
    def find():
        frame = session.lookup("frame", frame_name)
        if frame is None:
            return None
        return next((n for n in driver.nodes(frame) if n.getRoleName() == role and
                     n.name == name), None)
    return session.wait(f"a {role} {name!r} in the window {frame_name!r}", find, seconds)


def scroll_into_view(session, frame_name, node, tries=20):
    """Turns the mouse wheel over the window `frame_name` until `node` lies wholly inside it."""
    for _ in range(tries):
        frame = session.extents(session.node("frame", frame_name))
        box = session.extents(node)
        if box.y + box.height <= frame.y + frame.height - 4:
            return
        session.xdotool("mousemove", frame.x + frame.width * 2 // 3, frame.y + frame.height // 2,
                        "click", "5")
        time.sleep(0.2)
    raise StepFailed(f"{node.name!r} stays outside the window {frame_name!r}")


def window_close_button(session, frame_name):
    """The × among the window controls of the window `frame_name`: of its "Close" buttons, the
    one nearest its top right corner."""
    def find():
        frame = session.lookup("frame", frame_name)
        if frame is None:
            return None
        box = session.extents(frame)
        closes = [n for n in driver.nodes(frame)
                  if n.getRoleName() == "push button" and n.name == "Close"]
        def distance(node):
            at = session.extents(node)
            return (box.x + box.width - at.x - at.width) + (at.y - box.y)
        return min(closes, key=distance, default=None)
    return session.wait(f"the × of the window {frame_name!r}", find, 30)


def lives(session, what, seconds=2):
    """Checks that the program is still running `seconds` after `what`."""
    time.sleep(seconds)
    if session.program.poll() is not None:
        raise StepFailed(f"lumora ended with {session.program.returncode} after {what}")


def closed_by(session, how, close):
    """Closes Settings by `close()`: the window goes, the program and its main window stay."""
    with session.step(f"Settings closes by {how}; the program lives on"):
        close()
        session.gone("frame", SETTINGS, 15)
        lives(session, f"Settings was closed by {how}")
        session.node_where("the main window", lambda n: n.getRoleName() == "frame" and
                           n.name != SETTINGS, 10)


def close_by_button(session):
    session.click(window_close_button(session, SETTINGS))


def close_by_escape(session):
    session.click(in_frame(session, SETTINGS, "push button", "General"))  # the window has the keys
    session.key("Escape")


def close_by_request(session):
    if close_request.request_close(SETTINGS) == 0:
        raise StepFailed("no shown X window is titled 'Settings'")


def open_settings(session, how, open_it):
    with session.step(f"Settings opens {how}"):
        open_it()
        settings_frame(session)
        in_frame(session, SETTINGS, *PAGES[0][1:])


def visit_pages(session, change):
    """Shows every page in turn; on each page named in `change`, clicks its switch and waits
    for the file to hold the change."""
    for page, role, name in PAGES:
        with session.step(f"the {page} page shows" + (", and its setting changes"
                                                       if page in change else "")):
            session.click(in_frame(session, SETTINGS, "push button", page))
            switch = in_frame(session, SETTINGS, role, name, 10)
            if page in change:
                scroll_into_view(session, SETTINGS, switch)
                session.click(switch)
                wait_stored(session, page)


def quit_status(session, what):
    status = session.wait_exit()
    if status != 0:
        raise StepFailed(f"{what} ended the run with status {status}, not 0")


def steps(session):
    with session.step("the first run: the welcome sheet, then the start screen"):
        session.start(ready="Start")
        project_steps.skip_welcome(session)
    open_settings(session, "from the start screen's Settings button",
                  lambda: session.click(in_frame(session, "Lumora", "push button", SETTINGS)))
    visit_pages(session, ("General", "Appearance", "On-device models"))
    closed_by(session, "its ×", lambda: close_by_button(session))
    open_settings(session, "again by Ctrl+,", lambda: session.key("ctrl+comma"))
    closed_by(session, "Escape", lambda: close_by_escape(session))
    open_settings(session, "again by Ctrl+,", lambda: session.key("ctrl+comma"))
    closed_by(session, "the desktop's close request (Alt+F4)", lambda: close_by_request(session))
    with session.step("the main window's × on the start screen ends the run with status 0"):
        session.click(window_close_button(session, "Lumora"))
        quit_status(session, "the main window's ×")

    with session.step("the next run: a new Widescreen HD project"):
        session.start()
        session.click(session.node("push button", "Widescreen HD"))
        session.node("frame", UNTITLED)
    open_settings(session, "from the editor by Ctrl+,", lambda: session.key("ctrl+comma"))
    visit_pages(session, ("Editing",))
    closed_by(session, "its ×, with a project open", lambda: close_by_button(session))
    open_settings(session, "from the editor again", lambda: session.key("ctrl+comma"))
    closed_by(session, "Alt+F4, with a project open", lambda: close_by_request(session))
    with session.step("Ctrl+T adds a title: the tab has a change to save"):
        session.key("ctrl+t")
        session.wait("the Undo button to name a step",
                     lambda: session.undo_name() not in (None, "Undo"))
    question = f"Save the changes to “{UNTITLED}”?"
    with session.step("the main window's × asks about the change, and Cancel keeps the window"):
        session.click(window_close_button(session, UNTITLED))
        session.node("dialog", question)
        session.click(session.node("push button", "Cancel"))
        session.gone("dialog", question)
        lives(session, "the question was cancelled")
        session.node("frame", UNTITLED)
    with session.step("the main window's × again, and Don't Save ends the run with status 0"):
        session.click(window_close_button(session, UNTITLED))
        session.node("dialog", question)
        session.click(session.node("push button", "Don’t Save"))
        quit_status(session, "Don’t Save")
    with session.step("the settings files still hold every change"):
        for page in CHANGES:
            wait_stored(session, page)


driver.run(steps)
