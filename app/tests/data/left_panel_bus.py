"""The editor's left panel and the Captions workspace as a screen reader reads them over the
accessibility bus, in the real lumora window on a virtual display (the demo in the advanced
mode): the left tab list with Media selected and the rest behind "More" as menu items, the
search input (typing "dawn" leaves the one card), the kind filter, the media cards as buttons
named by their files and a card's menu items, the effects browser's rows as buttons, the
History tab's list of steps, and the speech panel's buttons, accuracy choices and switches.
Usage:

    left_panel_bus.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH

SCRATCH is an empty folder for the program's home. Prints what went wrong and exits 1, or
prints "ok".
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (click, find, killed_if_running, lookup, lookup_where, nodes,
                             run_script, start_with_preferences)
from window_pointer import extents, xdotool

MEDIA = ["Over the fjord.png", "The green curtain.png", "Light on the lake.png", "Dawn.png",
         "Narrator.wav", "Music.wav"]
CARD_MENU = ["Look at it", "Add to the end", "Put at the playhead", "Show in folder",
             "Remove from project"]


def selected(node):
    import pyatspi

    return node.getState().contains(pyatspi.STATE_SELECTED)


def checked(node):
    import pyatspi

    return node.getState().contains(pyatspi.STATE_CHECKED)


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
    names = [(c.name, selected(c)) for c in children(tabs) if c.getRoleName() == "page tab"]
    if names != [("Media", True), ("Titles", False), ("Effects", False), ("More", False)]:
        return f"the left tab list reads {names}"
    texts = column.nodes("text")
    if len(texts) != 1:
        return f"the Media tab holds {len(texts)} text inputs, not the one search input"
    filters = [(n.name, selected(n)) for n in column.nodes("radio button")]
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
    if not selected(tab(tabs, "Effects")):
        return "the Effects tab is not read as selected once shown"
    if len(column.nodes("text")) != 1:
        return "the effects browser holds no search input"
    click(tab(tabs, "More"))
    if not wait_until(lambda: lookup("menu item", "History", 0) is not None):
        return "More opened no menu on the bus"
    items = menu_items()
    if items != ["Transitions", "History"]:
        return f"the More menu reads {items}"
    click(lookup("menu item", "History", 1))
    if not wait_until(lambda: tab(tabs, "History") is not None and selected(tab(tabs, "History"))):
        return "the History menu item did not select a History tab"
    history = [n for n in column.nodes("list") if n.name == "History"]
    if len(history) != 1:
        return "the History tab holds no list named History"
    steps = [(n.name, selected(n)) for n in children(history[0])]
    if steps != [("Opened", True)]:
        return f"the History list reads {steps}"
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
    accuracy = [(n.name, selected(n)) for n in panel.nodes("radio button")]
    if accuracy != [("Quick", True), ("Better", False), ("Best", False)]:
        return f"the accuracy choices read {accuracy}"
    switches = panel.nodes("check box")
    if len(switches) != 2 or not all(checked(n) for n in switches):
        return f"the speech panel reads {len(switches)} switches, not the two switched on"
    return None


def inner(lumora, scratch):
    program, _, failure = start_with_preferences([lumora, "--demo"], scratch,
                                                 {"welcomed": True, "advanced": True})
    if failure:
        print(failure)
        return 1
    with killed_if_running(program):
        find("push button", "Dawn.png")
        tabs, column = left_panel()
        if tabs is None:
            print("no left tab list holding Media, or no tool row, on the bus")
            return 1
        for walk in (lambda: media_walk(tabs, column),
                     lambda: effects_and_history_walk(tabs, column), captions_walk):
            wrong = walk()
            if wrong:
                print(wrong)
                return 1
    print("ok")
    return 0


run_script(__file__, inner)
