"""What the tests that read a program through the desktop's accessibility bus share, as a screen
reader reads it: a virtual display of their own, the session's registry started before the
program, the program's nodes, a program started again when the registry never lists it, and
the alerts the bus announces as shown.

A script in a folder's tests/data imports it after putting this folder on sys.path:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), <up to the
                    repository>, "scripts", "testing"))
"""
import os
import subprocess
import time


def start_display(xvfb, size):
    """Starts Xvfb at `size` ("WxHxD") on a display number it picks itself; returns the server
    and the number ("" when it did not start)."""
    read, write = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
                               size], pass_fds=(write,))
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    return server, number


def wait_for_registry(seconds=60):
    """Starts the session's accessibility bus and registry, as a screen reader's first call does,
    and waits until the registry answers. A program that comes up while the registry is still
    starting can miss being listed for good."""
    import pyatspi

    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            pyatspi.Registry.getDesktop(0).childCount
            return True
        except Exception:
            time.sleep(0.2)
    return False


def nodes(root, depth=40):
    """The node and its descendants, no deeper than `depth` below it."""
    stack = [(root, 0)]
    while stack:
        node, level = stack.pop()
        if node is not None:
            yield node
            if level < depth:
                stack.extend((node.getChildAtIndex(i), level + 1) for i in range(node.childCount))


def find_application(name, ready, seconds):
    """The application node named `name` once ready(app) holds, or None after `seconds`."""
    import pyatspi

    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.name == name and ready(app):
                    return app
            except Exception:  # a node that went away while it was read
                pass
        time.sleep(0.2)
    return None


def start_listed(command, env, ready, tries=3, seconds=30, **popen):
    """Starts the program and waits until the registry lists it ready; a start that is never
    listed is ended and made again. Returns the running program and its application node, or
    (None, None)."""
    name = os.path.basename(command[0])
    for _ in range(tries):
        program = subprocess.Popen(command, env=env, **popen)
        app = find_application(name, ready, seconds)
        if app is not None:
            return program, app
        program.kill()
        program.wait()
    return None, None


def listen_for_alerts():
    """The names of the alerts the bus announces as shown from now on; the list fills while
    heard() waits."""
    import pyatspi

    shown = []

    def on_showing(event):
        if event.detail1 == 1 and event.source.getRoleName() == "alert":
            shown.append(event.source.name)

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    return shown


def heard(shown, name, seconds):
    """Runs the bus's events until the alert `name` is among those shown."""
    from gi.repository import GLib

    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        if name in shown:
            return True
        time.sleep(0.05)
    return False
