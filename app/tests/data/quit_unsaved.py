"""Ctrl+Q over unsaved work in the real lumora program: the demo is edited (its first track
hidden by the track header's button), Ctrl+Q asks about it with "Save", "Don’t Save" and
"Cancel" (read from the accessibility bus, as a screen reader reads them), Cancel keeps the
program running, and "Don’t Save" at the next Ctrl+Q ends it with status 0 and leaves no
recovery slot. Usage:

    quit_unsaved.py LUMORA XVFB_RUN DBUS_RUN_SESSION SCRATCH

SCRATCH is an empty folder for the program's home. Prints what went wrong and exits 1, or
prints "ok".
"""
import glob
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (DATA, click, find, killed_if_running, lookup, lookup_where,
                             program_environment, run_script, start_on_bus)

BUTTONS = ["Save", "Don’t Save", "Cancel"]


def question():
    return lookup_where(lambda node: node.getRoleName() == "dialog" and
                        node.name.startswith("Save the changes to “"), 30)


def ask(program):
    """Ctrl+Q until the question shows; what went wrong, or None."""
    subprocess.run(["xdotool", "key", "ctrl+q"], check=True)
    if question() is None:
        return "Ctrl+Q did not ask about the edited demo"
    for name in BUTTONS:
        if lookup("push button", name, 10) is None:
            return f"the question has no button {name!r}"
    return None


def inner(lumora, scratch):
    env = program_environment(scratch)
    program, failure = start_on_bus([lumora, "--demo"], env)
    if failure:
        print(failure)
        return 1
    with killed_if_running(program):
        click(find("push button", "Hide this track"))
        if lookup("push button", "Show this track", 30) is None:
            print("the track header's button did not hide the track")
            return 1
        wrong = ask(program)
        if wrong is not None:
            print(wrong)
            return 1
        click(find("push button", "Cancel"))
        time.sleep(2)
        if program.poll() is not None:
            print(f"Cancel ended the program with {program.returncode}")
            return 1
        wrong = ask(program)
        if wrong is not None:
            print(f"after Cancel: {wrong}")
            return 1
        click(find("push button", "Don’t Save"))
        status = program.wait(60)
    if status != 0:
        print(f"the program ended with {status}")
        return 1
    data = os.path.join(env["XDG_DATA_HOME"], DATA)
    left = glob.glob(os.path.join(data, "recovery", "*", "*"))
    if left:
        print(f"the run left recovery files {left!r}")
        return 1
    print("ok")
    return 0


run_script(__file__, inner)
