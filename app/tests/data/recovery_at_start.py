"""The recovery question of a real start: a helper journals two edited projects, Trip and
Short, and is killed with SIGKILL; each start of lumora then asks "Unsaved work was found" about
"Trip, Short" (read from the accessibility bus, as a screen reader reads it) and each button
does its part: "Decide later" leaves the work, "Open" opens it as tabs (the window title names
the one in view) which quitting asks about and which stay kept when the program is then killed,
"Throw away" removes it. Usage:

    recovery_at_start.py LUMORA HELPER XVFB_RUN DBUS_RUN_SESSION SCRATCH

Prints what went wrong and exits 1, or prints "ok".
"""
import glob
import os
import signal
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "testing"))
from program_session import (click, end_program, exit_inner, find, killed_if_running,
                             lookup_where, program_environment, run_outer, start_listed,
                             wait_for_registry)


def kept_names(data):
    """The names of the slots that runs left, from their records."""
    import json

    names = []
    for record in sorted(glob.glob(os.path.join(data, "recovery", "*", "*.json"))):
        with open(record) as f:
            names.append(json.load(f).get("name"))
    return sorted(names)


def question(names):
    """The question naming the slots as one of `names` (slots kept in the same second may come
    in either order)."""
    return lookup_where(lambda node: node.getRoleName() == "dialog" and
                        node.name == "Unsaved work was found" and
                        any(f"closed before {n} was saved" in node.description for n in names),
                        60)


def window_title(program):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)],
                           capture_output=True, text=True)
    window = found.stdout.split()[0] if found.stdout.split() else None
    if window is None:
        return None
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                          text=True).stdout.strip()


def answer(lumora, env, names, button):
    """Starts lumora, answers its question with the button and ends it; None when all went
    well, else what went wrong."""
    program = start_listed([lumora], env)
    if program is None:
        return "no push button 'Menu' on the accessibility bus"
    with killed_if_running(program):
        if question(names) is None:
            return f"no question about {names[0]!r}"
        click(find("push button", button))
        if button == "Open":
            expected = "Short (recovered)"
            for _ in range(100):
                if window_title(program) == expected:
                    break
                subprocess.run(["sleep", "0.1"])
            else:
                return f"the window is titled {window_title(program)!r}, not {expected!r}"
            # The recovered tabs are unsaved: quitting asks about them first. The program is
            # then killed, and their journals, written when they opened, stay for the next run.
            program.send_signal(signal.SIGTERM)
            if lookup_where(lambda node: node.getRoleName() == "dialog" and
                            node.name.startswith("Save the changes to “"), 60) is None:
                return "quitting did not ask about the recovered tabs"
            return None
        status = end_program(program)
        if status != 0:
            return f"the program ended with {status}"
    return None


def inner(lumora, helper, scratch):
    env = program_environment(scratch)
    data = os.path.join(env["XDG_DATA_HOME"], "com.corvale.vantor")
    os.makedirs(data, mode=0o700, exist_ok=True)
    journaling = subprocess.Popen([helper, data, "Trip", "Short"], stdout=subprocess.PIPE,
                                  text=True)
    if journaling.stdout.readline().strip() != "journaled":
        print("the helper journaled nothing")
        return 1
    journaling.send_signal(signal.SIGKILL)
    journaling.wait()
    if kept_names(data) != ["Short", "Trip"]:
        print(f"the helper left {kept_names(data)!r}")
        return 1
    if not wait_for_registry():
        print("the accessibility registry never answered")
        return 1

    steps = [
        (["Trip, Short"], "Decide later", ["Short", "Trip"]),
        (["Trip, Short"], "Open", ["Short (recovered)", "Trip (recovered)"]),
        (["Trip (recovered), Short (recovered)", "Short (recovered), Trip (recovered)"],
         "Throw away", []),
    ]
    for names, button, left in steps:
        wrong = answer(lumora, env, names, button)
        if wrong is not None:
            print(f"{button}: {wrong}")
            return 1
        if kept_names(data) != left:
            print(f"{button}: the runs left {kept_names(data)!r}, not {left!r}")
            return 1
    print("ok")
    return 0


if sys.argv[1] == "--inner":
    exit_inner(inner(*sys.argv[2:5]))
lumora, helper, xvfb_run, dbus_run_session, scratch = sys.argv[1:6]
sys.exit(run_outer(__file__, xvfb_run, dbus_run_session, [lumora, helper, scratch]))
