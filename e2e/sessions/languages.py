"""Session 5, other languages and the dark look: the first steps of a first cut (the first run's
welcome sheet and start screen, a new project, an import, the editor with a clip on its timeline,
the same in Advanced mode, and the Settings window's on-device models page) in each of the seven
interface languages, German and Hungarian also in the dark look, after the same steps in English.

At each step every control's painted texts are read through the accessibility tree's text
interface and measured (text_fit): a text cut off where the English one at the same place is
not cut fails the session, naming the language, the step and the control. The screenshots of
every step, for a person to look at, are OUT_DIR/<language>-<look>-<n>-<step>.png; every text
found cut off, in English too, is listed with the width it needs and the width it is shown in
in OUT_DIR/cut-offs.txt.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import text_fit  # noqa: E402

ENGLISH = "en_US"
LANGUAGES = ("en_US", "de_DE", "fr_FR", "es_ES", "hu_HU", "sk_SK", "ro_RO")
RUNS = [(language, "light") for language in LANGUAGES] + [("de_DE", "dark"), ("hu_HU", "dark")]

# What the steps click, as each language's catalogue names it, in the order of LANGUAGES.
NAMES = {
    "start": ("Start", "Los geht's", "Commencer", "Empezar", "Kezdés", "Začať", "Începe"),
    "skip": ("Skip", "Überspringen", "Passer", "Omitir", "Kihagyás", "Preskočiť", "Sari peste"),
    "size": ("Widescreen HD", "Breitbild HD", "HD grand écran", "HD panorámico",
             "Szélesvásznú HD", "Širokouhlé HD", "HD panoramic"),
    "import": ("Import", "Importieren", "Importer", "Importar", "Importálás", "Importovať",
               "Importă"),
    "undo": ("Undo", "Widerrufen", "Annuler", "Deshacer", "Visszavonás", "Späť", "Anulează"),
    "hide_track": ("Hide this track", "Diese Spur ausblenden", "Masquer cette piste",
                   "Ocultar esta pista", "Sáv elrejtése", "Skryť túto stopu",
                   "Ascunde această pistă"),
    "size_and_position": ("Size and position", "Größe und Position", "Taille et position",
                          "Tamaño y posición", "Méret és pozíció", "Veľkosť a poloha",
                          "Dimensiune și poziție"),
    "advanced": ("Advanced", "Erweitert", "Avancé", "Avanzado", "Haladó", "Pokročilý",
                 "Avansat"),
    "lock_track": ("Lock this track", "Diese Spur sperren", "Verrouiller cette piste",
                   "Bloquear esta pista", "Sáv zárolása", "Zamknúť túto stopu",
                   "Blochează această pistă"),
    "settings": ("Settings", "Einstellungen", "Réglages", "Ajustes", "Beállítások", "Nastavenia",
                 "Setări"),
    "models": ("On-device models", "Lokale Modelle", "Modèles locaux", "Modelos locales",
               "Helyi modellek", "Lokálne modely", "Modele locale"),
}


def names_in(language):
    """The names the steps click, in `language`."""
    column = LANGUAGES.index(language)
    return {key: texts[column] for key, texts in NAMES.items()}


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
        self.names = names_in(language)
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


SEGMENT_ROLES = ("push button", "toggle button", "radio button", "page tab")


def x_window(session, title):
    """The X window of the program with this title."""
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(session.program.pid)],
                           capture_output=True, text=True).stdout.split()
    for window in found:
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                              text=True).stdout.strip()
        if name == title:
            return window
    raise driver.StepFailed(f"no window titled {title!r} among the program's {found}")


def is_selected(node):
    import pyatspi

    return node.getState().contains(pyatspi.STATE_SELECTED)


def is_editor_frame(node):
    return node.getRoleName() == "frame" and node.name.endswith(".vproj")


def first_steps(session, run, folder, english=None):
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
    with session.step(f"{where}: Advanced mode shows every tool and each track's lock"):
        session.click(session.node_where(
            f"the {names['advanced']!r} segment",
            lambda n: n.name == names["advanced"] and n.getRoleName() in SEGMENT_ROLES))
        session.node("push button", names["lock_track"])
        run.look_at("advanced")
    with session.step(f"{where}: Settings shows the on-device models"):
        session.key("ctrl+comma")
        session.node_where("the Settings window", lambda n: n.getRoleName() == "frame" and
                           n.name == names["settings"])
        # Tall enough for the whole page: no row lies scrolled out of sight.
        session.xdotool("windowsize", x_window(session, names["settings"]), 900, 1000)
        session.click(session.node("push button", names["models"]))
        session.wait("the models page", lambda: session.find_all(
            lambda n: n.getRoleName() == "push button" and n.name == names["models"] and
            is_selected(n)))
        run.look_at("settings-models")
    with open(session.path("cut-offs.txt"), "a") as f:
        for step, cut in run.cut.items():
            f.writelines(f"{where}, {step}: {c}\n" for c in cut)
    if english is not None:
        # Checked while the program still runs, so a failure leaves its window and tree.
        with session.step(f"{where}: no text is cut off where the English fits"):
            faults = [f"{step}: {c.role} {c.name!r}" for step, c in new_cut_offs(run, english)]
            if faults:
                raise driver.StepFailed("texts cut off, each in cut-offs.txt: " +
                                        " | ".join(faults))
    session.stop()


def new_cut_offs(run, english):
    """The texts cut off in `run` whose English text at the same place fits. A place is the
    node and which of its texts: a text the window paints outside every node is named after the
    control under it, which a popover or a toast can change, so the control is no part of it."""
    found = []
    for step, cut in run.cut.items():
        known = {(c.path, c.piece) for c in english.cut.get(step, [])}
        found += [(step, c) for c in cut if (c.path, c.piece) not in known]
    return found


def steps(session):
    media.make_media(session.path("media"))
    english = None
    for language, look in RUNS:
        run = Run(session, language, look)
        first_steps(session, run, session.path("media"), english)
        english = english or run


driver.run(steps)
