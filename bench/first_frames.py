"""The real program's first frames on a virtual display of its own, read on the accessibility bus
as a screen reader reads them (the tree is published with each painted frame): seconds from exec
to the start screen's first frame (its Widescreen HD card listed) and, started with a project,
to the editor's first timeline frame (its track headers listed). Each start has a fresh home
whose preferences say the welcome was seen.

    first_frames.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH PROJECT RUNS

Prints "start S" and "open S" for each run, S in seconds; the bus is polled every 5 ms, so a
figure is late by at most one walk of the tree.
"""
import json
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts",
                                "testing"))
import program_session  # noqa: E402
from accessibility_bus import nodes, wait_for_registry  # noqa: E402


def listed(role, name):
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "lumora":
            for node in nodes(app):
                if node.name == name and node.getRoleName() == role:
                    return True
    return False


def seconds_to(lumora, args, home, role, name, limit=60):
    shutil.rmtree(home, ignore_errors=True)
    data = os.path.join(home, "data", program_session.DATA)
    os.makedirs(data)
    with open(os.path.join(data, "preferences.json"), "w") as f:
        json.dump({"welcomed": True}, f)
    env = program_session.program_environment(home)
    env["VANTOR_NO_AUDIO"] = "1"
    started = time.monotonic()
    program = subprocess.Popen([lumora, *args], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while time.monotonic() - started < limit:
            try:
                if listed(role, name):
                    return time.monotonic() - started
            except Exception:  # a node that went away while it was read
                pass
            time.sleep(0.005)
        return -1
    finally:
        program.kill()
        program.wait()


def inner(lumora, scratch, project, runs):
    if not wait_for_registry():
        print("the accessibility registry never answered")
        return 1
    home = os.path.join(scratch, "home")
    for _ in range(int(runs)):
        print("start", seconds_to(lumora, [], home, "push button", "Widescreen HD"), flush=True)
        print("open", seconds_to(lumora, [project], home, "push button", "Hide this track"),
              flush=True)
    return 0


if __name__ == "__main__":
    program_session.run_script(__file__, inner)
