"""Reads the widgets page of the UI gallery through the desktop's accessibility bus, as a screen
reader would, and checks what it finds: the buttons' names, the slider's value, the tab list
with its selected tab, the radio group's buttons, the menu items and the icon buttons named by
their tooltips. Run under a display and a session bus with the accessibility bus on it:

    xvfb-run -a dbus-run-session -- python3 read_accessibility.py GALLERY

Prints what is missing and exits 1, or prints "ok".
"""
import os
import subprocess
import sys
import time

import pyatspi


def nodes(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from nodes(node.getChildAtIndex(i), depth + 1)


def find_application(name, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            # The page is read once its controls are there.
            if app is not None and app.name == name and any(n.name == "Opacity" for n in nodes(app)):
                return app
        time.sleep(0.25)
    return None


def main():
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    gallery = subprocess.Popen([sys.argv[1], "--show-widgets"], env=env)
    try:
        app = find_application(os.path.basename(sys.argv[1]), 30)
        if app is None:
            print("the gallery never showed its widgets on the accessibility bus")
            return 1
        found = {}
        for n in nodes(app):
            found.setdefault((n.getRoleName(), n.name), []).append(n)
        missing = []

        def expect(role, name):
            if (role, name) not in found:
                missing.append(f"{role} {name!r}")
                return None
            return found[(role, name)][0]

        for name in ["Export", "Cancel", "Skip", "Remove", "Razor", "Snapping", "Undo", "Lock",
                     "Close the guide", "Close tab: Interview"]:
            expect("push button", name)
        for name in ["Cut", "Copy", "Paste attributes", "Delete"]:
            expect("menu item", name)
        for name in ["Fast", "Balanced", "Accurate", "Play", "Pause"]:
            expect("radio button", name)
        balanced = expect("radio button", "Balanced")
        if balanced is not None and not balanced.getState().contains(pyatspi.STATE_SELECTED):
            missing.append("the selected state of 'Balanced'")
        opacity = expect("slider", "Opacity")
        if opacity is not None:
            value = opacity.queryValue().currentValue
            if abs(value - 80) > 1e-6:
                missing.append(f"the value 80 of 'Opacity' (read {value})")
        if not any(role == "page tab list" for role, _ in found):
            missing.append("the tab list")
        tab = expect("page tab", "Holiday film")
        if tab is not None and not tab.getState().contains(pyatspi.STATE_SELECTED):
            missing.append("the selected state of the tab 'Holiday film'")
        expect("page tab", "Interview")
        if missing:
            print("not read: " + "; ".join(missing))
            return 1
        print("ok")
        return 0
    finally:
        gallery.terminate()
        gallery.wait(10)


sys.exit(main())
