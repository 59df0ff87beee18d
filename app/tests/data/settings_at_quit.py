"""Changes a setting in the running lumora program and ends it at once, then checks that the
preferences file holds the change. The program runs on a virtual display of its own (xvfb-run
picks a free one), with its own runtime folder and session bus (which carries the accessibility
bus); the settings window's buttons are found through the accessibility bus, as a screen reader
finds them, and clicked with xdotool. Usage:

    settings_at_quit.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH END

END is "quit" (Ctrl+Q) or "term" (SIGTERM). SCRATCH is an empty folder for the program's home.
Prints what went wrong and exits 1, or prints "ok".
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def descendants(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node is not None:
            yield node
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))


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


def lookup(role, name, seconds):
    import pyatspi

    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        for app in (a for a in apps if a is not None and a.name == "lumora"):
            for node in descendants(app):
                if node.name == name and node.getRoleName() == role:
                    return node
        time.sleep(0.2)
    return None


def find(role, name, seconds=60):
    node = lookup(role, name, seconds)
    if node is None:
        print(f"no {role} {name!r} on the accessibility bus")
        sys.exit(1)
    return node


def centre(node):
    import pyatspi

    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return str(box.x + box.width // 2), str(box.y + box.height // 2)


def start_listed(lumora, env, tries=3):
    """Starts the program and waits for its window on the accessibility bus; a start that is never
    listed is ended and made again. Returns the running program, or None."""
    for _ in range(tries):
        program = subprocess.Popen([lumora], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        if lookup("push button", "Menu", 30) is not None:
            return program
        program.kill()
        program.wait()
    return None


def inner(lumora, scratch, end):
    env = {
        "PATH": "/usr/bin:/bin",
        "DISPLAY": os.environ["DISPLAY"],
        "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
        "XDG_RUNTIME_DIR": os.environ["XDG_RUNTIME_DIR"],
        "HOME": scratch,
        "XDG_DATA_HOME": os.path.join(scratch, "data"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "TMPDIR": os.path.join(scratch, "tmp"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    }
    if "XAUTHORITY" in os.environ:  # xvfb-run's key to the display
        env["XAUTHORITY"] = os.environ["XAUTHORITY"]
    os.makedirs(env["TMPDIR"], exist_ok=True)
    if not wait_for_registry():
        print("the accessibility registry never answered")
        return 1
    program = start_listed(lumora, env)
    if program is None:
        print("no push button 'Menu' on the accessibility bus")
        return 1
    try:
        subprocess.run(["xdotool", "key", "ctrl+comma"], check=True)
        x, y = centre(find("push button", "Appearance"))
        subprocess.run(["xdotool", "mousemove", x, y, "click", "1"], check=True)
        x, y = centre(find("push button", "Dark"))
        # The click and the end follow each other as closely as the tools allow.
        if end == "quit":
            subprocess.run(["xdotool", "mousemove", x, y, "click", "1", "key", "ctrl+q"],
                           check=True)
        else:
            subprocess.run(["xdotool", "mousemove", x, y, "click", "1"], check=True)
            program.send_signal(signal.SIGTERM)
        status = program.wait(60)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if status != 0:
        print(f"the program ended with {status}")
        return 1
    path = os.path.join(scratch, "data", "com.corvale.vantor", "preferences.json")
    if not os.path.exists(path):
        print("no preferences file")
        return 1
    with open(path) as f:
        appearance = json.load(f).get("appearance")
    if appearance != "dark":
        print(f"the file holds the appearance {appearance!r}")
        return 1
    print("ok")
    return 0


def outer(lumora, xvfb_run, dbus_run_session, scratch, end):
    runtime = tempfile.mkdtemp(prefix="lumora-quit-")
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        return subprocess.run([xvfb_run, "-a", "-s", "-nolisten tcp -screen 0 1920x1200x24",
                               dbus_run_session, "--", sys.executable, os.path.abspath(__file__),
                               "--inner", lumora, scratch, end], env=env,
                              stderr=subprocess.DEVNULL).returncode
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


if sys.argv[1] == "--inner":
    sys.exit(inner(*sys.argv[2:5]))
sys.exit(outer(*sys.argv[1:6]))
