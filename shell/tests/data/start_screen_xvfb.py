"""The start screen in a real window of a virtual display: a picture of the screen in light and
dark (ImageMagick's import of the root window), and what a screen reader reads of the welcome
sheet over the accessibility bus (the level cards as radio buttons, one checked; Skip a button).

    python3 start_screen_xvfb.py GALLERY XVFB DBUS_RUN_SESSION OUTPUT_FOLDER

Prints what is missing and exits 1, or prints "ok".
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def start_display(program):
    read, write = os.pipe()
    server = subprocess.Popen([program, "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
                               "1280x860x24"], pass_fds=(write,))
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    return server, number


def nodes(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from nodes(node.getChildAtIndex(i), depth + 1)


def read_welcome(gallery):
    """Inside the session bus: starts the gallery with the welcome sheet and reads it."""
    import pyatspi

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    end = time.monotonic() + 60
    while time.monotonic() < end:
        try:
            pyatspi.Registry.getDesktop(0).childCount
            break
        except Exception:
            time.sleep(0.25)
    program = subprocess.Popen([gallery, "--show", "--welcome"], env=env)
    try:
        found = None
        end = time.monotonic() + 40
        while time.monotonic() < end and found is None:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == os.path.basename(gallery):
                    if any(n.name == "Skip" for n in nodes(app)):
                        found = app
            time.sleep(0.25)
        if found is None:
            print("the welcome sheet never showed on the accessibility bus")
            return 1
        radios = [n for n in nodes(found) if n.getRoleName() == "radio button"]
        names = {n.name: n.getState().contains(pyatspi.STATE_CHECKED) for n in radios}
        missing = []
        if names.get("I am new to video editing") is not True:
            missing.append("the checked radio button 'I am new to video editing'")
        if names.get("I have used apps like this before") is not False:
            missing.append("the unchecked radio button 'I have used apps like this before'")
        if not any(n.getRoleName() == "push button" and n.name == "Skip" for n in nodes(found)):
            missing.append("the push button 'Skip'")
        if missing:
            print("not read: " + "; ".join(missing) + f" (radio buttons: {names})")
            return 1
        return 0
    finally:
        program.terminate()
        program.wait(10)


def shoot(gallery, env, picture, dark):
    program = subprocess.Popen([gallery, "--show"] + (["--dark"] if dark else []),
                               env=dict(env, QT_QPA_PLATFORM="xcb"))
    try:
        time.sleep(6)
        return subprocess.run(["import", "-window", "root", picture], env=env).returncode
    finally:
        program.terminate()
        program.wait(10)


def main():
    if sys.argv[1] == "--inner":
        return read_welcome(sys.argv[2])
    gallery, xvfb, dbus_run_session, output = sys.argv[1:5]
    display, number = start_display(xvfb)
    runtime = tempfile.mkdtemp(prefix="lumora-start-")
    try:
        if not number:
            print("the virtual display did not start")
            return 1
        env = dict(os.environ, DISPLAY=":" + number, XDG_RUNTIME_DIR=runtime)
        for dark in (False, True):
            picture = os.path.join(output, "start-xvfb" + ("-dark" if dark else "") + ".png")
            if shoot(gallery, env, picture, dark) != 0:
                print("import did not take " + picture)
                return 1
        status = subprocess.run([dbus_run_session, "--", sys.executable, os.path.abspath(__file__),
                                 "--inner", gallery], env=env).returncode
        if status == 0:
            print("ok")
        return status
    finally:
        display.terminate()
        display.wait(10)
        shutil.rmtree(runtime, ignore_errors=True)


sys.exit(main())
