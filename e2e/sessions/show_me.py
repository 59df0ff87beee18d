"""Every learn guide's "Show me", as a newcomer tries them one after the other: the first from the
start screen's Learn page, the others from the editor's help column. Each opens its practice file
in the editor (the interview guides' film joins the project in view) and ends with its coach mark
ringing the guide's own control: the ring (which a screen reader finds by the mark's title and
text) lies inside the editor window around a control that the accessibility tree names and that
fills it. Escape takes each mark away. A guide whose practice file is open already uses its tab,
so the run ends with one tab each for the outdoor film, the vertical short and the fresh copy of
the outdoor film the later guides took once the interview film had joined the first; quitting
lets the practice files' changes go."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import project_steps  # noqa: E402
from driver import StepFailed  # noqa: E402
from timeline_steps import is_editor_frame  # noqa: E402

# (the guide's title, its mark's title, its mark's text), in the catalogue's order.
GUIDES = [
    ("Start a video", "Media", "Your videos, photos and music."),
    ("Play and find your way", "Timeline",
     "Space plays and pauses. J, K and L shuttle back, stop and forward; press again to go "
     "faster."),
    ("Cut and trim clips", "Split at Playhead",
     "Cuts the selected clips, or every track, where the playhead is."),
    ("Export your video", "Export",
     "Save a copy of the video for sharing, the web or further editing."),
    ("Add a title", "Titles", "Ready-made text: big titles, name captions, credits."),
    ("Add captions", "Captions",
     "Captions from a file or typed in, shown in the picture or exported."),
    ("Edit a talk by its words", "Words",
     "Click a word to jump to it; shift-click to select several. Cutting words out removes "
     "that part of the video and closes the gap."),
    ("Fix the colour of a clip", "Light and colour",
     "Fix how bright, warm and colourful the clip looks."),
    ("Make a vertical video", "Size and position",
     "How big the picture is and where it sits in the frame. Drag in the picture to move it."),
    ("Add effects and transitions", "Effects", "Click an effect to add it to the selected clips."),
    ("Speed up, slow down or freeze", "Speed",
     "Faster or slower, backwards, with the voice kept natural or not."),
    ("Add music under speech", "Music gets quieter when someone talks",
     "How far the music goes down while a speech track plays."),
    ("Set the volume and fades", "Track volume",
     "Volume of each track, music under speech, loudness."),
]
HOLE = 4  # the ring's margin around the control it marks
DONT_SAVE = "Don’t Save"  # the quit question's answer, with its typographic apostrophe
QUIT_SECONDS = 60
# The share of the ring that the marked control's box covers at least.
FILLS = 0.6
# The names of the practice projects' tabs, and how many the run ends with.
PRACTICE_PROJECTS = ("A day outdoors", "Vertical short")
PRACTICE_TABS = 3
# The program's resident memory at the end, at the most: about a third of a GiB with those three
# tabs, where a copy opened for every guide came to eleven tabs and about 4.6 GiB.
MOST_MEMORY = 2 ** 30


def box(session, node):
    b = session.extents(node)
    return b.x, b.y, b.x + b.width, b.y + b.height


def ring_of(session, title, text):
    return session.lookup_where(lambda n: n.getRoleName() == "panel" and n.name == title and
                                n.description == text)


def inside(ring):
    """The box a ring marks: the ring without its margin."""
    left, top, right, bottom = ring
    return left + HOLE, top + HOLE, right - HOLE, bottom - HOLE


def marked_control(session, ring):
    """The named node (not the ring) that fills the ring's inside, or None."""
    marked = inside(box(session, ring))
    area = (marked[2] - marked[0]) * (marked[3] - marked[1])

    def fills(node):
        if node.name == "" or node.name == ring.name and node.description == ring.description:
            return False
        l, t, r, b = box(session, node)
        return (l >= marked[0] - 2 and t >= marked[1] - 2 and r <= marked[2] + 2 and
                b <= marked[3] + 2 and (r - l) * (b - t) >= FILLS * area)

    found = session.find_all(fills)
    return max(found, key=lambda n: session.extents(n).width * session.extents(n).height,
               default=None)


def in_view(session, title):
    """The push button `title`, the panel under it wheeled until it shows whole in the window;
    None when there is no such button."""
    frame = box(session, session.node_where("the window", lambda n: n.getRoleName() == "frame"))
    for _ in range(40):
        card = session.lookup("push button", title, 3)
        if card is None:
            return None
        left, top, right, bottom = box(session, card)
        if top >= frame[1] + 40 and bottom <= frame[3] - 10:
            return card
        x = min(max((left + right) // 2, frame[0] + 10), frame[2] - 10)
        session.xdotool("mousemove", x, (frame[1] + frame[3]) // 2)
        session.xdotool("click", 5 if bottom > frame[3] - 10 else 4)
        time.sleep(0.15)
    raise StepFailed(f"the card {title!r} never came into view")


def open_guide(session, title):
    """Opens the guide `title` in the learn panel in view, from its list when the open guide
    does not link to it, and waits for its article."""
    card = in_view(session, title)
    if card is None:
        session.click(session.node("push button", "All guides"))
        card = in_view(session, title)
    session.click(card)
    time.sleep(0.5)  # the article takes the panel's place
    return session.node("push button", "Show me")


def show_help(session):
    """The editor's help column with the learn panel, opened when it is closed."""
    if session.lookup("push button", "All guides") is None and \
            session.lookup("push button", "Show me") is None:
        session.click(session.node("push button", "Help"))
        session.node_where("the help column's learn panel",
                           lambda n: n.getRoleName() == "push button" and
                           n.name in ("All guides", "Show me"))


def resident_bytes(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise StepFailed(f"no resident size for process {pid}")


def steps(session):
    with session.step("the first run: the welcome sheet skipped, the Learn page"):
        session.start(ready="Start")
        project_steps.skip_welcome(session)
        session.click(session.node_where("the Learn page's entry",
                                         lambda n: n.name == "Learn" and
                                         n.getRoleName() in ("push button", "radio button",
                                                             "page tab", "list item")))
    for index, (guide, title, text) in enumerate(GUIDES):
        with session.step(f"\"Show me\" of {guide!r} rings the control of {title!r}"):
            if index > 0:
                show_help(session)
            session.click(open_guide(session, guide))
            ring = session.wait(f"the coach mark {title!r} on the accessibility bus",
                                lambda: ring_of(session, title, text), seconds=30)
            frame = box(session, session.node_where("the editor window", is_editor_frame))
            left, top, right, bottom = inside(box(session, ring))
            if left < frame[0] or top < frame[1] or right > frame[2] or bottom > frame[3]:
                session.screenshot(f"mark-{index + 1}")
                raise StepFailed(f"the marked box {left, top, right, bottom} leaves the window "
                                 f"{frame}")
            control = marked_control(session, ring)
            if control is None:
                session.screenshot(f"mark-{index + 1}")
                raise StepFailed(f"the ring {left, top, right, bottom} holds no named control "
                                 "that fills it")
            print(f"  {guide}: {control.getRoleName()} {control.name!r}", flush=True)
            session.key("Escape")
            session.wait(f"the coach mark {title!r} to go",
                         lambda: ring_of(session, title, text) is None)
            time.sleep(0.5)  # the help column takes its place again
    with session.step(f"the guides left {PRACTICE_TABS} practice tabs open, in less than "
                      f"{MOST_MEMORY / 2 ** 30:g} GiB"):
        tabs = [tab.name for tab in session.find_all(
            lambda n: n.getRoleName() == "page tab" and n.name.startswith(PRACTICE_PROJECTS))]
        memory = resident_bytes(session.program.pid)
        print(f"  tabs {tabs}, {memory / 2 ** 30:.2f} GiB resident", flush=True)
        if len(tabs) != PRACTICE_TABS:
            raise StepFailed(f"{len(tabs)} practice tabs {tabs}, not {PRACTICE_TABS}")
        if memory > MOST_MEMORY:
            raise StepFailed(f"{memory / 2 ** 30:.2f} GiB resident")
    with session.step("Ctrl+Q quits, letting the practice files' changes go"):
        session.key("ctrl+q")
        # The interview guides add their practice film to the project in view, when its import
        # has ended by now: one question for each changed project, or none.
        end = time.monotonic() + QUIT_SECONDS
        while session.program.poll() is None:
            if time.monotonic() > end:
                raise StepFailed(f"Ctrl+Q neither asked about a change nor ended the run within "
                                 f"{QUIT_SECONDS} s")
            answer = session.lookup("push button", DONT_SAVE, 1)
            if answer is not None:
                session.click(answer)
                time.sleep(0.5)  # the next question, or the end
        status = session.wait_exit()
        if status != 0:
            raise StepFailed(f"lumora ended with status {status}")


driver.run(steps)
