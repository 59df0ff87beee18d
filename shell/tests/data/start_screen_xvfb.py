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

sys.dont_write_bytecode = True  # no cache beside the shared module in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from accessibility_bus import nodes, start_display, start_listed, wait_for_registry  # noqa: E402


def read_welcome(gallery):
    """Inside the session bus: starts the gallery with the welcome sheet and reads it."""
    import pyatspi

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    if not wait_for_registry():
        print("the accessibility registry never answered")
        return 1
    program, found = start_listed([gallery, "--show", "--welcome"], env,
                                  lambda app: any(n.name == "Skip" for n in nodes(app)))
    if program is None:
        print("the welcome sheet never showed on the accessibility bus")
        return 1
    try:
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
    display, number = start_display(xvfb, "1280x860x24")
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
