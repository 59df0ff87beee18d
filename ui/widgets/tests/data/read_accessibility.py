"""Reads the widgets page of the UI gallery through the desktop's accessibility bus, as a screen
reader would, and checks what it finds: the buttons' names, the slider's value, the tab list
with its selected tab, the radio group's buttons, the menu items and the icon buttons named by
their tooltips, and which controls can be used: a disabled one is neither enabled nor sensitive. The reader starts its own virtual display (numbered by the server), runtime
folder and session bus, which carries the accessibility bus, so that readers running at once
share nothing:

    python3 read_accessibility.py GALLERY XVFB DBUS_RUN_SESSION

Prints what is missing and exits 1, or prints "ok".
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache beside the shared module in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "scripts", "testing"))
from accessibility_bus import nodes, start_display, start_listed, wait_for_registry  # noqa: E402


def main():
    if sys.argv[1] != "--inner":
        return outer(*sys.argv[1:4])
    gallery_path = sys.argv[2]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    if not wait_for_registry():
        print("the accessibility registry never answered")
        return 1
    # The page is read once its controls are there.
    gallery, app = start_listed([gallery_path, "--show-widgets"], env,
                                lambda app: any(n.name == "Opacity" for n in nodes(app)))
    if gallery is None:
        print("the gallery never showed its widgets on the accessibility bus")
        return 1
    try:
        import pyatspi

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

        def usable(node):
            states = node.getState()
            return states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)

        # The buttons stand twice, usable and disabled; the menu's Paste attributes is greyed.
        exports = sorted(usable(n) for n in found.get(("push button", "Export"), []))
        if exports != [False, True]:
            missing.append(f"one usable and one disabled 'Export' (read {exports})")
        for name, want in [("Copy", True), ("Paste attributes", False)]:
            item = expect("menu item", name)
            if item is not None and usable(item) != want:
                missing.append(f"the menu item {name!r} {'usable' if want else 'disabled'}")
        if missing:
            print("not read: " + "; ".join(missing))
            return 1
        print("ok")
        return 0
    finally:
        gallery.terminate()
        gallery.wait(10)


def outer(gallery, xvfb, dbus_run_session):
    """Runs the reader on a display, runtime folder and session bus of its own."""
    display, number = start_display(xvfb, "1280x1024x24")
    runtime = tempfile.mkdtemp(prefix="lumora-a11y-")
    try:
        if not number:
            print("the virtual display did not start")
            return 1
        env = dict(os.environ, DISPLAY=":" + number, XDG_RUNTIME_DIR=runtime)
        return subprocess.run([dbus_run_session, "--", sys.executable, os.path.abspath(__file__),
                               "--inner", gallery], env=env).returncode
    finally:
        display.terminate()
        display.wait(10)
        shutil.rmtree(runtime, ignore_errors=True)


sys.exit(main())
