"""Steps that several sessions take through the program: the welcome sheet skipped, a click
that waits for what it opens, a Qt file dialog answered with a path, the title inspector's
text, a project made from the start screen and Ctrl+Q ending a run with nothing to ask; and
the title texts of a saved project as jq reads them."""
import json
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402


def title_texts(project_file):
    """Every title text the saved project holds, read by jq from its document."""
    with zipfile.ZipFile(project_file) as container:
        document = container.read("document.json")
    out = subprocess.run(["jq", "-c", "[.. | objects | select(.kind? == \"title\")"
                          " | .fields.text]"],
                         input=document, capture_output=True, check=True).stdout
    return json.loads(out)


def click_for(session, target, role, name, tries=3):
    """Clicks the push button `target` until the node `role` `name` shows (a click that lands
    while the window still settles after a change of view can go unseen; the button is looked
    up again each time, since a node can stand for another control once the tree is rebuilt);
    that node."""
    for _ in range(tries):
        session.click(session.node("push button", target))
        found = session.lookup(role, name, 10)
        if found is not None:
            return found
    raise driver.StepFailed(f"no {role} {name!r} after {tries} clicks on {target!r}")


def quit_with_nothing_to_ask(session):
    """Ctrl+Q, and the program ends at once with status 0."""
    session.key("ctrl+q")
    status = session.wait_exit()
    if status != 0:
        raise driver.StepFailed(f"the run ended with {status}")


def saved_document_jq(session, path, query):
    """jq's compact reading, as JSON, of the document in the project file `path`."""
    document = session.path("document.json")
    with zipfile.ZipFile(path) as container, open(document, "wb") as out:
        out.write(container.read("document.json"))
    done = subprocess.run(["/usr/bin/jq", "-c", query, document], capture_output=True, text=True)
    if done.returncode != 0:
        raise driver.StepFailed(f"jq could not read the saved document: {done.stderr.strip()}")
    return json.loads(done.stdout)


def skip_welcome(session):
    session.click(session.node("push button", "Skip"))
    session.gone("push button", "Skip")


def answer_file_dialog(session, title, path):
    """Answers Qt's file dialog `title` with the file `path`."""
    session.choose_in_file_dialog(title, os.path.dirname(path), (os.path.basename(path),))


def title_text_field(session):
    """The title inspector's text box (the one multi-line text field)."""
    return session.node_where("the title inspector's text box",
                              lambda n: n.getRoleName() == "text" and
                              session.extents(n).height > 60)


def retitle(session, text):
    field = title_text_field(session)
    session.click(field)
    session.key("ctrl+a")
    session.type_text(text)


def select_title_clip(session):
    """A click on the title clip at the start of the upper video track: its row is the one of
    the highest "Hide this track" button, its start just right of the track headers."""
    rows = session.find_all(lambda n: n.getRoleName() == "push button" and
                            n.name == "Hide this track")
    if not rows:
        raise driver.StepFailed("no track header with a \"Hide this track\" button")
    button = session.extents(min(rows, key=lambda n: session.extents(n).y))
    session.click_at(button.x + button.width + 40, button.y + button.height // 2)


def make_titled_project(session, film, project, title):
    """The first run of a fresh home: the welcome sheet skipped, a new Widescreen HD project,
    `film` imported through the Import dialog, a title added by Ctrl+T and retitled `title`,
    and Ctrl+S saving it through the Save As panel to `project` (whose folder exists)."""
    with session.step("the first run: the welcome sheet, then a new Widescreen HD project"):
        session.start(ready="Start")
        skip_welcome(session)
        session.click(session.node("push button", "Widescreen HD"))
        session.node("frame", "Untitled.vproj")
    with session.step("the film comes in through the Import dialog"):
        click_for(session, "Import", "dialog", "Open")
        answer_file_dialog(session, "Open", film)
        session.node("alert", "1 file imported")
    with session.step(f"Ctrl+T adds a title, retitled {title!r}"):
        session.key("ctrl+t")
        retitle(session, title)
    with session.step("Ctrl+S asks where to save and writes the project there"):
        session.key("ctrl+s")
        answer_file_dialog(session, "Save As", project)
        session.node("frame", os.path.basename(project))
        session.wait_file(project)
        texts = title_texts(project)
        if texts != [title]:
            raise driver.StepFailed(f"the saved project holds the titles {texts!r}")
