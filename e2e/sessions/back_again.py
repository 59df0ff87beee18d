"""Session 2, back again. The first run makes a project through the program (a new project from
the start screen, the film imported through the Import dialog, a title, Save As to a known
path), opens a copy of it to which another writer added a thumbnail (the program itself writes
none), and quits. The next run finds both in Recent, each a card a screen reader names by the
file and describes by its folder and date, the copy's showing its thumbnail; the project opens
from its card, its title is changed, and closing its tab asks about the change: Save writes it,
as jq reads the file. Then the project file is moved away: opening it from Recent shows no
window of it and ends nothing, its card goes once the start screen has seen the file missing,
and comes back with the file."""
import json
import os
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import media  # noqa: E402
import project_steps  # noqa: E402

PROJECT = "Back again.vproj"
PICTURED = "Pictured.vproj"
FIRST_TITLE = "First words"
SECOND_TITLE = "Second words"


def with_thumbnail(project, picture, target):
    """A copy of the project container at `target` with a 480 × 270 "thumbnail.png" of
    `picture` (made by ffmpeg) stored after its entries and named in its manifest, as a writer
    that keeps thumbnails would write it."""
    thumbnail = target + ".png"
    subprocess.run([media.FFMPEG, "-v", "error", "-y", "-i", picture, "-vf", "scale=480:270",
                    thumbnail], check=True)
    with zipfile.ZipFile(project) as source, zipfile.ZipFile(target, "w") as copy:
        for entry in source.infolist():
            data = source.read(entry)
            if entry.filename == "manifest.json":
                manifest = json.loads(data)
                manifest["thumbnail"] = "thumbnail.png"
                data = json.dumps(manifest, indent=2).encode()
            copy.writestr(entry, data)
        copy.write(thumbnail, "thumbnail.png", compress_type=zipfile.ZIP_STORED)
    return target


def card_spread(session, card, shot):
    """The grey level's standard deviation over the picture area of a recent card (its top
    half) in the screenshot `shot`, as ImageMagick measures it: a picture spreads, the file
    icon on its plain ground hardly does."""
    box = session.extents(card)
    crop = f"{box.width - 16}x{box.height // 2}+{box.x + 8}+{box.y + 8}"
    out = subprocess.run(["convert", shot, "-crop", crop, "-colorspace", "gray", "-format",
                          "%[fx:standard_deviation]", "info:"], capture_output=True, text=True,
                         check=True).stdout
    return float(out)


def scroll_into_view(session, node, tries=20):
    """Turns the mouse wheel over the window until `node` lies inside it."""
    frame = session.extents(session.node_where("the window", lambda n: n.getRoleName() == "frame"))
    for _ in range(tries):
        box = session.extents(node)
        if box.y + box.height <= frame.y + frame.height:
            return
        session.xdotool("mousemove", frame.x + frame.width // 2, frame.y + frame.height // 2,
                        "click", "5")
        time.sleep(0.2)
    raise driver.StepFailed(f"{node.name!r} stays outside the window")


def gone_for(session, role, name, seconds):
    """Whether no node `role` `name` shows during the next `seconds` (the tree is rebuilt as
    the window draws, so one look that misses a node proves little)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if session.lookup(role, name) is not None:
            return False
        time.sleep(0.2)
    return True


def recent_card(session, name, seconds=30):
    return session.node("push button", name, seconds)


def first_run(session, paths, project):
    project_steps.make_titled_project(session, paths["film"], project, FIRST_TITLE)
    with session.step("a copy that another writer gave a thumbnail opens through Ctrl+O"):
        pictured = with_thumbnail(project, paths["picture"], session.path("projects", PICTURED))
        session.key("ctrl+o")
        project_steps.answer_file_dialog(session, "Open", pictured)
        session.node("frame", PICTURED)
    with session.step("Ctrl+Q ends the first run with nothing to ask"):
        project_steps.quit_with_nothing_to_ask(session)


def steps(session):
    paths = media.make_media(session.path("media"))
    os.makedirs(session.path("projects"))
    project = session.path("projects", PROJECT)
    first_run(session, paths, project)

    with session.step("the next run lists the project and its copy in Recent"):
        session.start()
        mine = recent_card(session, PROJECT)
        if not mine.description.startswith("projects, Today, "):
            raise driver.StepFailed(f"the project's card says {mine.description!r}, not its "
                                    "folder and today's date")
        other = recent_card(session, PICTURED)
    with session.step("the copy's card shows its thumbnail, the project's its file icon"):
        scroll_into_view(session, other)
        time.sleep(1)  # the thumbnail is decoded in the background
        shot = session.screenshot("recent")
        picture, icon = card_spread(session, other, shot), card_spread(session, mine, shot)
        if picture < 0.1 or picture < 3 * icon:
            raise driver.StepFailed(f"the copy's card does not show its thumbnail (spread "
                                    f"{picture:.3f}, the file icon's {icon:.3f})")
    with session.step("the project opens from its card"):
        session.click(mine)
        session.node("frame", PROJECT)
    with session.step(f"the title is changed to {SECOND_TITLE!r}"):
        project_steps.select_title_clip(session)
        session.click(session.node("page tab", "Text"))
        project_steps.retitle(session, SECOND_TITLE)
    with session.step("Ctrl+W asks about the change, and Save writes it"):
        session.key("ctrl+w")
        session.node("dialog", f"Save the changes to “{PROJECT}”?")
        before = os.stat(project).st_mtime_ns
        session.click(session.node("push button", "Save"))
        session.node("frame", "Lumora")
        session.wait("the project file to be written again",
                     lambda: os.stat(project).st_mtime_ns != before)
        texts = project_steps.title_texts(project)
        if texts != [SECOND_TITLE]:
            raise driver.StepFailed(f"the saved project holds the titles {texts!r}, not "
                                    f"{[SECOND_TITLE]!r}")
    with session.step("a project moved away is opened from Recent: no crash, its card goes"):
        card = recent_card(session, PROJECT)
        moved = project + ".moved"
        os.rename(project, moved)
        session.click(card)
        session.node("alert", "The project cannot be opened. (No such file or directory "
                     "(os error 2))")
        session.wait(f"the card of {PROJECT!r} to stay gone for 2 s",
                     lambda: gone_for(session, "push button", PROJECT, 2), seconds=15)
        if session.program.poll() is not None:
            raise driver.StepFailed(f"lumora ended with {session.program.returncode}")
        if session.lookup("frame", PROJECT) is not None:
            raise driver.StepFailed(f"a window of the missing {PROJECT!r} opened")
        session.screenshot("missing")
    with session.step("the project's card comes back with its file"):
        os.rename(moved, project)
        session.xdotool("mousemove", 10, 10)  # the start screen looks again as it draws
        recent_card(session, PROJECT)
    with session.step("Ctrl+Q ends the run"):
        project_steps.quit_with_nothing_to_ask(session)


driver.run(steps)
