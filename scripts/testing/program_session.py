"""What the scripts that click through the running lumora program share: the program's
environment on the virtual display, the accessibility bus (found as a screen reader finds it),
the saved project's clips as jq reads them, and the outer run under xvfb-run and
dbus-run-session with a runtime folder of its own."""
import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from fractions import Fraction

from accessibility_bus import nodes, start_listed as start_until_listed, wait_for_registry  # noqa: F401

# The program's folder in the data home.
DATA = "com.corvale.vantor"


def lookup_where(test, seconds):
    """The first node of the lumora program for which test(node) holds, looked for once and
    then again until `seconds` have passed, or None."""
    import pyatspi

    end = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        for app in (a for a in apps if a is not None and a.name == "lumora"):
            for node in nodes(app):
                try:
                    if test(node):
                        return node
                except Exception:
                    pass
        if time.monotonic() >= end:
            return None
        time.sleep(0.2)


def checked(node):
    """Whether the node is checked or selected, as a radio button or a page tab shows its
    choice."""
    import pyatspi

    states = node.getState()
    return states.contains(pyatspi.STATE_CHECKED) or states.contains(pyatspi.STATE_SELECTED)


def lookup(role, name, seconds):
    return lookup_where(lambda node: node.name == name and node.getRoleName() == role, seconds)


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


def click(node):
    x, y = centre(node)
    subprocess.run(["xdotool", "mousemove", x, y, "click", "1"], check=True)


def program_environment(scratch):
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
    return env


def start_listed(command, env, tries=3):
    """Starts the program and waits for its window on the accessibility bus; a start that is never
    listed is ended and made again. Returns the running program, or None."""
    program, _ = start_until_listed(
        command, env,
        lambda app: any(n.name == "Menu" and n.getRoleName() == "push button" for n in nodes(app)),
        tries, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return program


def start_on_bus(command, env):
    """Waits for the accessibility registry, then starts the program as start_listed does.
    Returns (program, None), or (None, what went wrong)."""
    if not wait_for_registry():
        return None, "the accessibility registry never answered"
    program = start_listed(command, env)
    if program is None:
        return None, "no push button 'Menu' on the accessibility bus"
    return program, None


def start_with_preferences(command, scratch, preferences, environment=None):
    """Starts the program as start_on_bus does, its data folder in `scratch` holding
    `preferences` as the stored preferences, with `environment`'s variables added to its own.
    Returns (program, data folder, None), or (None, data folder, what went wrong)."""
    env = dict(program_environment(scratch), **(environment or {}))
    data = os.path.join(env["XDG_DATA_HOME"], DATA)
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "preferences.json"), "w") as f:
        json.dump(preferences, f)
    program, failure = start_on_bus(command, env)
    return program, data, failure


@contextlib.contextmanager
def killed_if_running(program):
    """A block around a started program: leaving it (returning, failing) kills a program that
    still runs, so no run outlives its script."""
    try:
        yield program
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def end_program(program, seconds=60):
    """SIGTERM, then the exit status; a program that does not end is killed (status None)."""
    import signal

    program.send_signal(signal.SIGTERM)
    try:
        return program.wait(seconds)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        return None


def demo_file(data):
    """The demo's project file in the program's data folder."""
    return os.path.join(data, "Demo", "Aurora Trip", "Aurora Trip.vproj")


def clips_of(project_file):
    """Every clip of the saved project as {id: (start, length, name)}, times in seconds, read by
    jq from the container's document and parts."""
    found = {}
    with zipfile.ZipFile(project_file) as container:
        for name in container.namelist():
            if not name.endswith(".json") or name == "manifest.json":
                continue
            program = ('[.. | objects | select(has("start") and has("duration") and has("id"))'
                       ' | {id, start, duration, name}]')
            out = subprocess.run(["jq", "-c", program], input=container.read(name),
                                 capture_output=True, check=True).stdout
            for clip in json.loads(out):
                found[clip["id"]] = (seconds(clip["start"]), seconds(clip["duration"]), clip["name"])
    return found


def seconds(value):
    """A stored time, "n" or "n/d" seconds, exactly."""
    return Fraction(value)


def frame_picture(path, names):
    """The first lumora frame named in `names` as the screen shows it now, cropped to the frame,
    at path (after the last frame's fades)."""
    import pyatspi

    time.sleep(0.8)
    frames = [n for n in (lookup("frame", name, 0) for name in names) if n]
    box = frames[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["import", "-window", "root", "-crop",
                    f"{box.width}x{box.height}+{box.x}+{box.y}", "+repage", path], check=True)


def saved_document(project):
    """Ctrl+S, then the project's document as jq reads it from the file; None when nothing was
    written."""
    before = os.stat(project).st_mtime_ns
    subprocess.run(["xdotool", "key", "ctrl+s"], check=True)
    if not wait_for_save(project, before):
        return None
    with zipfile.ZipFile(project) as container:
        return json.loads(subprocess.run(["jq", "-c", "."], input=container.read("document.json"),
                                         capture_output=True, check=True).stdout)


def wait_for_save(path, before, seconds=30):
    """Whether the file at `path` is written again (its modification time no longer `before`)
    within `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if os.path.exists(path) and os.stat(path).st_mtime_ns != before:
            time.sleep(0.5)
            return True
        time.sleep(0.2)
    return False


# The file in the runtime folder where the inner run leaves its exit status.
INNER_STATUS = "inner-status"


def exit_inner(status):
    """Ends the inner run with `status`, kept first for run_outer."""
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime:
        with open(os.path.join(runtime, INNER_STATUS), "w") as f:
            f.write(f"{status}\n")
    sys.exit(status)


def run_outer(script, xvfb_run, dbus_run_session, args, stderr=subprocess.DEVNULL):
    """Runs `script --inner args...` on a virtual display of its own (xvfb-run picks a free one)
    with a session bus of its own, and gives the inner run's status: xvfb-run's own status
    replaces it when its clean-up after the run fails."""
    runtime = tempfile.mkdtemp(prefix="lumora-session-")
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        status = subprocess.run([xvfb_run, "-a", "-s", "-nolisten tcp -screen 0 1920x1200x24",
                                 dbus_run_session, "--", sys.executable, os.path.abspath(script),
                                 "--inner", *args], env=env, stderr=stderr).returncode
        try:
            with open(os.path.join(runtime, INNER_STATUS)) as f:
                inner = int(f.read())
        except (OSError, ValueError):
            return status
        if inner != status:
            print(f"xvfb-run ended with status {status} after the run's own {inner}",
                  file=sys.stderr)
        return inner
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def in_both_looks(one_look, lumora, scratch, pictures=None, after=None):
    """Runs one_look(lumora, scratch, pictures, look) in the light look and then the dark one,
    pictures (when given) going to that folder, then after() (when given) on what both left:
    prints what went wrong first and gives 1, else prints "ok" and gives 0."""
    if pictures:
        os.makedirs(pictures, exist_ok=True)
    for look in ("light", "dark"):
        wrong = one_look(lumora, scratch, pictures, look)
        if wrong:
            print(f"{look}: {wrong}")
            return 1
    wrong = after() if after else None
    if wrong:
        print(wrong)
        return 1
    print("ok")
    return 0


def run_script(script, inner):
    """The entry of a real-window script run as `script lumora xvfb-run dbus-run-session scratch
    [more...]`: runs itself again on a display and session bus of its own, where
    inner(lumora, scratch, more...) gives the exit status."""
    if sys.argv[1] == "--inner":
        exit_inner(inner(*sys.argv[2:]))
    lumora, xvfb_run, dbus_run_session, scratch, *more = sys.argv[1:]
    sys.exit(run_outer(script, xvfb_run, dbus_run_session, [lumora, scratch, *more]))
