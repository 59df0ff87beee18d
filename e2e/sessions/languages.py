"""Session 5, other languages and the dark look: the first steps of a first cut (the first run's
welcome sheet and start screen, a new project, an import, the editor with a clip on its timeline)
in German and in Hungarian, each in the light and the dark look, after the same steps in English.

At each step every control's painted texts are read through the accessibility tree's text
interface and measured (text_fit): a text cut off where the English one at the same place fits
fails the session, naming the control, the text, the width it needs and the width it is shown
in. The screenshots of every step, for a person to look at, are OUT_DIR/<language>-<look>-<n>-
<step>.png; every text found cut off, in English too, is listed in OUT_DIR/cut-offs.txt.
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import text_fit  # noqa: E402

ENGLISH = "en_US"
RUNS = [(ENGLISH, "light")] + [(language, look) for language in ("de_DE", "hu_HU")
                               for look in ("light", "dark")]

# What the steps click, as each language's catalogue names it.
NAMES = {
    "en_US": {"start": "Start", "skip": "Skip", "size": "Widescreen HD", "import": "Import",
              "undo": "Undo", "hide_track": "Hide this track",
              "size_and_position": "Size and position"},
    "de_DE": {"start": "Los geht's", "skip": "Überspringen", "size": "Breitbild HD",
              "import": "Importieren", "undo": "Widerrufen", "hide_track": "Diese Spur ausblenden",
              "size_and_position": "Größe und Position"},
    "hu_HU": {"start": "Kezdés", "skip": "Kihagyás", "size": "Szélesvásznú HD",
              "import": "Importálás", "undo": "Visszavonás", "hide_track": "Sáv elrejtése",
              "size_and_position": "Méret és pozíció"},
}
FILM = "film.mp4"
PICTURE = "picture.png"


def program_nodes():
    """(path, node) for every node of the program's windows, the path the child indices from the
    application down."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "lumora":
            continue
        stack = [((), app)]
        while stack:
            path, node = stack.pop()
            if node is None:
                continue
            yield path, node
            stack.extend((path + (k,), node.getChildAtIndex(k))
                         for k in reversed(range(node.childCount)))


class Run:
    """One language and look: its screenshots and the texts cut off at each step."""

    def __init__(self, session, language, look):
        self.session = session
        self.language = language
        self.look = look
        self.names = NAMES[language]
        self.count = 0
        self.cut = {}  # step -> [CutOff]

    def look_at(self, step):
        """A screenshot of the step and its texts measured, once the window has settled."""
        self.count += 1
        self.session.xdotool("mousemove", 0, 0)  # no tooltip over the picture
        time.sleep(1)
        self.session.screenshot(f"{self.language}-{self.look}-{self.count}-{step}")
        self.cut[step] = text_fit.cut_offs(program_nodes())


def track_spot(session, names):
    """A point on an empty stretch of the top video track, right of every clip: its row is the
    one of the topmost Hide-this-track button, its x near the editor window's right edge."""
    frame = session.extents(session.node_where("the editor window", is_editor_frame))
    top_track = min(session.find_all(lambda n: n.getRoleName() == "push button" and
                                     n.name == names["hide_track"]),
                    key=lambda n: session.extents(n).y)
    row = session.extents(top_track)
    return frame.x + frame.width - 60, row.y + row.height // 2


def undo_name(session, names):
    """The name of the editor's Undo button: Undo and the last step's label, in the language."""
    found = session.lookup_where(lambda n: n.getRoleName() == "push button" and
                                 n.name.startswith(names["undo"]))
    return found.name if found is not None else None


def is_editor_frame(node):
    return node.getRoleName() == "frame" and node.name.endswith(".vproj")


def first_steps(session, run, folder):
    names = run.names
    where = f"{run.language} {run.look}"
    with session.step(f"{where}: the first run shows the welcome sheet"):
        shutil.rmtree(session.home, ignore_errors=True)
        session.start(appearance=run.look, language=run.language, ready=names["start"])
        session.node("push button", names["skip"])
        run.look_at("welcome")
    with session.step(f"{where}: Skip leaves the start screen"):
        session.click(session.node("push button", names["skip"]))
        session.gone("push button", names["skip"])
        size = session.node("push button", names["size"])
        run.look_at("start-screen")
    with session.step(f"{where}: a new project opens the editor"):
        session.click(size)
        session.node_where("the editor window", is_editor_frame)
        run.look_at("new-project")
    with session.step(f"{where}: the film comes in through the Import dialog"):
        before = undo_name(session, names)
        session.click(session.node("push button", names["import"]))
        dialog = session.node_where("Qt's file dialog", lambda n: n.getRoleName() == "dialog")
        session.choose_in_file_dialog(dialog.name, folder, [FILM])
        session.wait("the import's undo step", lambda: undo_name(session, names) != before)
        run.look_at("import")
    with session.step(f"{where}: the picture dropped on the timeline is a clip there"):
        session.drop_files_at([os.path.join(folder, PICTURE)], track_spot(session, names))
        # The dropped clip is selected: the inspector shows its size and position.
        session.node("push button", names["size_and_position"])
        run.look_at("timeline")
    session.stop()


def new_cut_offs(run, english):
    """The texts cut off in `run` whose English text at the same place fits."""
    found = []
    for step, cut in run.cut.items():
        known = {(c.path, c.piece) for c in english.cut.get(step, [])}
        found += [(step, c) for c in cut if (c.path, c.piece) not in known]
    return found


def steps(session):
    media.make_media(session.path("media"))
    runs = []
    for language, look in RUNS:
        run = Run(session, language, look)
        first_steps(session, run, session.path("media"))
        runs.append(run)
    english = runs[0]
    with open(session.path("cut-offs.txt"), "w") as f:
        for run in runs:
            for step, cut in run.cut.items():
                f.writelines(f"{run.language} {run.look}, {step}: {c}\n" for c in cut)
    with session.step("no text is cut off where the English fits"):
        faults = [f"{run.language} {run.look}, {step}: {c}"
                  for run in runs[1:] for step, c in new_cut_offs(run, english)]
        if faults:
            raise driver.StepFailed("texts cut off:\n  " + "\n  ".join(faults))


driver.run(steps)
