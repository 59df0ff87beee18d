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
import signal
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (centre, exit_inner, find, killed_if_running, program_environment,
                             run_outer, start_on_bus)


def inner(lumora, scratch, end):
    env = program_environment(scratch)
    program, failure = start_on_bus([lumora], env)
    if failure:
        print(failure)
        return 1
    with killed_if_running(program):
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
    return run_outer(__file__, xvfb_run, dbus_run_session, [lumora, scratch, end])


if sys.argv[1] == "--inner":
    exit_inner(inner(*sys.argv[2:5]))
sys.exit(outer(*sys.argv[1:6]))
