"""The editor's left panel and the Captions workspace as a screen reader reads them over the
accessibility bus, in the real lumora window on a virtual display (the demo in the advanced
mode): the left tab list with Media selected and the rest behind "More" as menu items, the
search input named "Search" (typing "dawn" leaves the one card), the kind filter, the media
cards as buttons named by their files and a card's menu items, the effects browser's rows as
buttons, the History tab's list of steps, the speech panel's buttons, accuracy choices and
switches named by their labels, and the export sheet's buttons, in the light and the dark
look. Usage:

    left_panel_bus.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH [PICTURES]

SCRATCH is an empty folder for the program's home. With PICTURES, screenshots of a card's
menu, the effects browser, the History tab and the export sheet are written there for a person
to look at. Prints what went wrong and exits 1, or prints "ok".
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (checked, click, find, killed_if_running, lookup, lookup_where,
                             nodes, run_script, start_with_preferences)
from window_pointer import extents, screenshot, xdotool

MEDIA = ["Over the fjord.png", "The green curtain.png", "Light on the lake.png", "Dawn.png",
         "Narrator.wav", "Music.wav"]
CARD_MENU = ["Look at it", "Add to the end", "Put at the playhead", "Show in folder",
             "Remove from project"]


# Where the walks put their screenshots: shoot(name) writes lumora-xvfb-{name}-{look}.png to
# PICTURES, or nothing without it.
shoot = None


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def program_nodes():
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "lumora":
            yield from nodes(app)


class Column:
    """The screen's box from x0 to x1 and y0 to y1: where a panel's nodes lie."""

    def __init__(self, x0, x1, y0, y1):
        self.x0, self.x1, self.y0, self.y1 = x0, x1, y0, y1

    def holds(self, node):
        x, y, w, h = extents(node)
        return self.x0 <= x + w // 2 < self.x1 and self.y0 <= y < self.y1

    def named(self, role):
        """The names of the column's nodes of the role, top to bottom, left to right."""
        return [n.name for n in self.nodes(role)]

    def nodes(self, role):
        """The column's nodes of the role, top to bottom, left to right."""
        found = [n for n in program_nodes() if n.getRoleName() == role and self.holds(n)]
        return sorted(found, key=lambda n: (extents(n)[1], extents(n)[0]))


def menu_items():
    """The names of the open menu's items, top to bottom."""
    items = [n for n in program_nodes() if n.getRoleName() == "menu item"]
    return [n.name for n in sorted(items, key=lambda n: extents(n)[1])]


def wait_until(test, seconds=10):
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() > end:
            return False
        time.sleep(0.2)
    return True


def left_panel():
    """The left tab list and the column under it, above the timeline's tool row (its Select
    tool)."""
    tabs = lookup_where(lambda n: n.getRoleName() == "page tab list" and any(
        c.getRoleName() == "page tab" and c.name == "Media" for c in children(n)), 30)
    tools = lookup("radio button", "Select", 30)
    if tabs is None or tools is None:
        return None, None
    x, y, w, h = extents(tabs)
    return tabs, Column(x, x + w, y + h, extents(tools)[1])


def media_walk(tabs, column):
    """What the Media tab reads wrongly, or None."""
    names = [(c.name, checked(c)) for c in children(tabs) if c.getRoleName() == "page tab"]
    if names != [("Media", True), ("Titles", False), ("Effects", False), ("More", False)]:
        return f"the left tab list reads {names}"
    texts = column.nodes("text")
    if [n.name for n in texts] != ["Search"]:
        return f"the Media tab's text inputs read {[n.name for n in texts]}, not one 'Search'"
    filters = [(n.name, checked(n)) for n in column.nodes("radio button")]
    if filters != [("All", True), ("Videos", False), ("Sound", False), ("Pictures", False)]:
        return f"the kind filter reads {filters}"
    buttons = column.named("push button")
    if buttons[:2] != ["Import", "New folder"] or buttons[2:] != MEDIA:
        return f"the Media tab's buttons read {buttons}"
    # A card's menu, opened by the right button.
    card = next(n for n in column.nodes("push button") if n.name == "Dawn.png")
    x, y, w, h = extents(card)
    xdotool("mousemove", x + w // 2, y + h // 2, "click", 3)
    if not wait_until(lambda: lookup("menu item", CARD_MENU[0], 0) is not None):
        return "the card's right button opened no menu on the bus"
    items = menu_items()
    if items != CARD_MENU:
        return f"the card's menu reads {items}"
    shoot("media-menu")
    xdotool("key", "Escape")
    if not wait_until(lambda: lookup("menu item", CARD_MENU[0], 0) is None):
        return "Escape left the card's menu open"
    # Typed into the search input, "dawn" leaves the one card.
    x, y, w, h = extents(texts[0])
    xdotool("mousemove", x + w // 2, y + h // 2, "click", 1)
    time.sleep(0.3)
    xdotool("type", "dawn")
    if not wait_until(lambda: column.named("push button")[2:] == ["Dawn.png"]):
        return f"after typing 'dawn' the cards read {column.named('push button')[2:]}"
    xdotool("key", "ctrl+a", "BackSpace")
    if not wait_until(lambda: column.named("push button")[2:] == MEDIA):
        return f"with the search cleared the cards read {column.named('push button')[2:]}"
    return None


def tab(tabs, name):
    return next((c for c in children(tabs) if c.getRoleName() == "page tab" and c.name == name),
                None)


def effects_and_history_walk(tabs, column):
    """What the Effects and History tabs read wrongly, or None."""
    click(tab(tabs, "Effects"))
    if not wait_until(lambda: "Blur" in column.named("push button")):
        return f"the effects browser's rows read {column.named('push button')}"
    if not checked(tab(tabs, "Effects")):
        return "the Effects tab is not read as selected once shown"
    if column.named("text") != ["Search"]:
        return f"the effects browser's text inputs read {column.named('text')}"
    shoot("left-effects")
    click(tab(tabs, "More"))
    if not wait_until(lambda: lookup("menu item", "History", 0) is not None):
        return "More opened no menu on the bus"
    items = menu_items()
    if items != ["Transitions", "History"]:
        return f"the More menu reads {items}"
    click(lookup("menu item", "History", 1))
    history_tab = lambda: tab(tabs, "History")  # noqa: E731
    if not wait_until(lambda: history_tab() is not None and checked(history_tab())):
        return "the History menu item did not select a History tab"
    history = [n for n in column.nodes("list") if n.name == "History"]
    if len(history) != 1:
        return "the History tab holds no list named History"
    # Each drawn step is a list item holding the step's row.
    items = children(history[0])
    if [n.getRoleName() for n in items] != ["list item"]:
        return f"the History list holds {[n.getRoleName() for n in items]}"
    steps = [(n.name, checked(n)) for item in items for n in children(item)]
    if steps != [("Opened", True)]:
        return f"the History list reads {steps}"
    shoot("left-history")
    return None


def captions_walk():
    """What the Captions workspace's speech panel reads wrongly, or None."""
    click(find("radio button", "Captions"))
    transcribe = lookup("push button", "Transcribe", 10)
    if transcribe is None:
        return "the Captions workspace shows no Transcribe button"
    # The inspector column, from the language button above Transcribe down.
    x, y, w, _ = extents(transcribe)
    panel = Column(x - 40, x + w + 40, y - 120, 1 << 20)
    if "Find out by itself" not in panel.named("push button"):
        return f"the speech panel's buttons read {panel.named('push button')}"
    accuracy = [(n.name, checked(n)) for n in panel.nodes("radio button")]
    if accuracy != [("Quick", True), ("Better", False), ("Best", False)]:
        return f"the accuracy choices read {accuracy}"
    switches = [(n.name, checked(n)) for n in panel.nodes("check box")]
    if switches != [("Box behind the text", True), ("Show captions in the picture", True)]:
        return f"the speech panel's switches read {switches}"
    return None


def export_sheet_walk():
    """What the export sheet, opened from the top bar, reads wrongly, or None."""
    click(find("push button", "Export"))
    if lookup("push button", "Add to queue", 10) is None:
        return "the Export button opened no sheet with Add to queue on the bus"
    for name in ("Cancel", "Export…"):
        if lookup("push button", name, 2) is None:
            return f"the export sheet shows no {name!r} button"
    shoot("export-sheet")
    xdotool("key", "Escape")
    if not wait_until(lambda: lookup("push button", "Add to queue", 0) is None):
        return "Escape left the export sheet open"
    return None


def one_look(lumora, scratch, look):
    """Every walk in `look`; what went wrong, or None."""
    home = os.path.join(scratch, look)
    program, _, failure = start_with_preferences(
        [lumora, "--demo"], home, {"welcomed": True, "advanced": True, "appearance": look})
    if failure:
        return failure
    with killed_if_running(program):
        find("push button", "Dawn.png")
        tabs, column = left_panel()
        if tabs is None:
            return "no left tab list holding Media, or no tool row, on the bus"
        for walk in (lambda: media_walk(tabs, column),
                     lambda: effects_and_history_walk(tabs, column), captions_walk,
                     export_sheet_walk):
            wrong = walk()
            if wrong:
                return wrong
    return None


def inner(lumora, scratch, pictures=None):
    global shoot
    for look in ("light", "dark"):
        if pictures:
            os.makedirs(pictures, exist_ok=True)
            shoot = lambda name: screenshot(  # noqa: E731
                os.path.join(pictures, f"lumora-xvfb-{name}-{look}.png"))
        else:
            shoot = lambda name: None  # noqa: E731
        wrong = one_look(lumora, scratch, look)
        if wrong:
            print(f"{look}: {wrong}")
            return 1
    print("ok")
    return 0


run_script(__file__, inner)
