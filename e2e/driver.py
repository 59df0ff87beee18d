"""The driver of the end-to-end sessions: the real lumora program on a virtual display of its own
with a session bus, a fresh home, data and configuration folder, the null sound output and the
asked appearance and language, driven by xdotool and read through the accessibility tree as a
screen reader reads it. A deliberate fault's library named by E2E_PROGRAM_PRELOAD is preloaded
into the program, ARLOW_LOG, when set, is its log level, and the sanitizers' options reach it.

A session is a script whose `steps(session)` drives the program; `run(steps)` is its entry:

    session.py LUMORA OUT_DIR

Each step waits for something a person could observe (an accessible name, a window, a file)
within a time limit. A step that fails raises `StepFailed`; the run then writes the reason, a
screenshot of the display, the accessibility tree and the program's logs into OUT_DIR, prints the
reason and exits 1. A session that passes prints "ok" and exits 0.
"""
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

sys.dont_write_bytecode = True  # no cache beside the scripts in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts",
                                "testing"))
import program_session  # noqa: E402
from accessibility_bus import nodes, wait_for_registry  # noqa: E402

XVFB_RUN = "/usr/bin/xvfb-run"
DBUS_RUN_SESSION = "/usr/bin/dbus-run-session"
DRAG_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drag_source.py")
# The variable naming a library preloaded into every lumora the session starts.
PROGRAM_PRELOAD = "E2E_PROGRAM_PRELOAD"
# The program's log level ("info" logs each assistant's tool calls), passed on when given.
LOG_LEVEL = "ARLOW_LOG"
# The sanitizers' options (make e2e SANITIZE=... gives the leak checker its suppressions).
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS")
# The xdotool commands that give keys; every other one moves or presses the pointer.
KEYBOARD_COMMANDS = ("key", "keydown", "keyup", "type")


class StepFailed(Exception):
    """A step whose state never came: its text is the reason a person reads."""


class Session:
    """One run of the program's sessions in OUT_DIR: its home, its artefacts, its program."""

    def __init__(self, lumora, out_dir):
        self.lumora = lumora
        self.out = out_dir
        self.home = os.path.join(out_dir, "home")
        self.program = None
        self.runs = 0
        self.current_step = None
        # A session that drives the program by the keyboard alone: any pointer event is refused.
        self.keyboard_only = False

    # Folders of the program's fresh home.
    @property
    def data(self):
        return os.path.join(self.home, "data", program_session.DATA)

    @property
    def config(self):
        return os.path.join(self.home, "config")

    def path(self, *parts):
        """A path in the session's output folder (media, exports, projects)."""
        return os.path.join(self.out, *parts)

    # The program.
    def environment(self, appearance="light", language=None):
        env = program_session.program_environment(self.home)
        env["VANTOR_NO_AUDIO"] = "1"
        if PROGRAM_PRELOAD in os.environ:  # a deliberate fault's library, for the program alone
            env["LD_PRELOAD"] = os.environ[PROGRAM_PRELOAD]
        if LOG_LEVEL in os.environ:
            env[LOG_LEVEL] = os.environ[LOG_LEVEL]
        for name in SANITIZER_OPTIONS:  # for a program built with sanitizers
            if name in os.environ:
                env[name] = os.environ[name]
        env["LUMORA_APPEARANCE"] = appearance
        if language:  # a locale name such as "de_DE"
            env["LANGUAGE"] = language.split("_")[0]
            env["LANG"] = env["LC_ALL"] = f"{language}.UTF-8"
        return env

    def start(self, args=(), appearance="light", language=None, ready="Menu", seconds=60):
        """Starts lumora and waits until its window is on the accessibility bus (a push button
        named `ready`); its output goes to program-N.log in OUT_DIR."""
        self.stop()
        self.runs += 1
        log = open(self.path(f"program-{self.runs}.log"), "wb")
        env = self.environment(appearance, language)
        for _ in range(3):
            self.program = subprocess.Popen([self.lumora, *args], env=env, stdout=log,
                                            stderr=subprocess.STDOUT)
            if self.lookup("push button", ready, seconds) is not None:
                return self.program
            self.program.kill()
            self.program.wait()
        self.program = None
        raise StepFailed(f"lumora never showed a push button {ready!r} on the accessibility bus")

    def stop(self):
        """Ends a program still running (SIGKILL); the exit status or None."""
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        status = None if self.program is None else self.program.returncode
        self.program = None
        return status

    def wait_exit(self, seconds=30):
        """The exit status of a program that ends within `seconds`."""
        try:
            status = self.program.wait(seconds)
        except subprocess.TimeoutExpired:
            raise StepFailed(f"lumora did not end within {seconds} s") from None
        self.program = None
        return status

    def kill(self, signal_number=signal.SIGKILL):
        """Sends `signal_number` to the running program and reaps it."""
        self.program.send_signal(signal_number)
        self.program.wait()
        self.program = None

    # Waiting for what a person would see.
    def wait(self, what, predicate, seconds=30, interval=0.2):
        """predicate()'s first true value within `seconds`, else StepFailed("… `what`")."""
        end = time.monotonic() + seconds
        while True:
            try:
                value = predicate()
            except Exception:  # a node that went away while it was read
                value = None
            if value:
                return value
            if time.monotonic() > end:
                raise StepFailed(f"waited {seconds} s for {what}")
            time.sleep(interval)

    def nodes(self):
        """Every node of the program's accessibility tree, as it is now."""
        import pyatspi

        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "lumora":
                yield from nodes(app)

    def find_all(self, test):
        """The nodes for which test(node) holds now; one that goes away while it is read does not
        count, nor do those not yet read when the program leaves the bus (it is ending)."""
        found = []
        try:
            for node in self.nodes():
                try:
                    if test(node):
                        found.append(node)
                except Exception:
                    pass
        except Exception:  # the program left the bus while its tree was read
            pass
        return found

    def lookup_where(self, test, seconds=0):
        """The first node for which test(node) holds within `seconds` (looked at least once), or
        None."""
        end = time.monotonic() + seconds
        while True:
            found = next(iter(self.find_all(test)), None)
            if found is not None or time.monotonic() >= end:
                return found
            time.sleep(0.2)

    def lookup(self, role, name, seconds=0):
        return self.lookup_where(lambda n: n.getRoleName() == role and n.name == name, seconds)

    def node(self, role, name, seconds=30):
        """The node of `role` and `name`, waited for."""
        found = self.lookup(role, name, seconds)
        if found is None:
            raise StepFailed(f"no {role} {name!r} on the accessibility bus after {seconds} s")
        return found

    def node_where(self, what, test, seconds=30):
        found = self.lookup_where(test, seconds)
        if found is None:
            raise StepFailed(f"no {what} on the accessibility bus after {seconds} s")
        return found

    def gone(self, role, name, seconds=30):
        """Waits until no node `role` `name` is left."""
        self.wait(f"the {role} {name!r} to go", lambda: self.lookup(role, name) is None, seconds)

    def wait_file(self, path, seconds=60):
        """Waits until `path` exists and its size has stopped changing."""
        def settled():
            if not os.path.exists(path):
                return False
            size = os.path.getsize(path)
            time.sleep(0.3)
            return size > 0 and os.path.getsize(path) == size
        return self.wait(f"the file {path}", settled, seconds)

    # Input, as a person gives it.
    def xdotool(self, *args):
        if self.keyboard_only and args[0] not in KEYBOARD_COMMANDS:
            raise StepFailed("a keyboard-only session was about to send a pointer event: xdotool "
                             + " ".join(map(str, args)))
        subprocess.run(["xdotool", *map(str, args)], check=True)

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", "20", text)

    def click(self, node, button=1, repeat=1):
        """Clicks the centre of the node's box; repeat=2 is a double click."""
        x, y = program_session.centre(node)
        self.xdotool("mousemove", x, y, "click", "--repeat", repeat, "--delay", 80, button)

    def click_at(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def drag(self, start, end, steps=12):
        """A press at `start`, moves to `end` in `steps`, and a release, as a hand drags."""
        self.xdotool("mousemove", *start, "mousedown", 1)
        self.drag_moves(start, end, steps)
        self.xdotool("mouseup", 1)

    def drag_moves(self, start, end, steps):
        (x0, y0), (x1, y1) = start, end
        for i in range(1, steps + 1):
            self.xdotool("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.04)

    def drop_files(self, paths, target, seconds=20):
        """Drags `paths` from a file window of our own (drag_source.py) onto the node `target`
        and lets go there, as a person drops files from a file manager."""
        box = self.extents(target)
        self.drop_files_at(paths, (box.x + box.width // 2, box.y + box.height // 2), seconds)

    def drop_files_at(self, paths, end, seconds=20):
        """Drops `paths` as drop_files does, at the point `end` of the screen: a place found
        through the tree that no node of its own covers (an empty stretch of a track)."""
        source = subprocess.Popen([sys.executable, DRAG_SOURCE, *paths], stdout=subprocess.PIPE,
                                  text=True, env=dict(os.environ, GDK_BACKEND="x11"))
        try:
            ready = source.stdout.readline().split()
            if ready[:1] != ["ready"]:
                raise StepFailed("the drag source window did not open")
            start = (int(ready[1]), int(ready[2]))
            self.xdotool("mousemove", *start)
            time.sleep(0.2)
            self.xdotool("mousedown", 1)
            self.drag_moves(start, end, 20)
            time.sleep(0.3)  # the window under the pointer answers the drag's last move
            self.xdotool("mousemove", end[0] + 2, end[1] + 2)
            time.sleep(0.3)
            self.xdotool("mouseup", 1)
            try:
                source.wait(seconds)
            except subprocess.TimeoutExpired:
                raise StepFailed(f"the drag of {paths} onto {end} did not end") from None
        finally:
            if source.poll() is None:
                source.kill()
                source.wait()

    @staticmethod
    def extents(node):
        import pyatspi

        return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    # The program's own windows and names that many steps wait for.
    def choose_in_file_dialog(self, title, folder, names=(), seconds=30):
        """Answers Qt's file dialog `title`: goes to `folder`, then picks `names` there (several
        at once for an open dialog, one for a save dialog) and waits until the dialog is gone."""
        self.node("dialog", title, seconds)
        time.sleep(0.3)  # the name field takes the keys once the dialog has focus
        self.type_text(folder.rstrip("/") + "/")
        self.key("Return")
        self.type_text(" ".join(f'"{n}"' for n in names) if len(names) > 1 else names[0])
        self.key("Return")
        self.gone("dialog", title, seconds)

    def undo_name(self):
        """The name of the editor's Undo button: "Undo" and the last step's label."""
        found = self.lookup_where(lambda n: n.getRoleName() == "push button" and
                                  n.name.startswith("Undo"))
        return found.name if found is not None else None

    def wait_undo(self, label, seconds=30):
        """Waits until the editor's last undo step is `label` (None: nothing to undo)."""
        want = f"Undo {label}" if label else "Undo"
        try:
            self.wait(f"the Undo button to read {want!r}", lambda: self.undo_name() == want,
                      seconds)
        except StepFailed:
            raise StepFailed(f"waited {seconds} s for the Undo button to read {want!r}; it reads "
                             f"{self.undo_name()!r}") from None

    # What the run leaves for a person.
    def screenshot(self, name):
        """The whole display as OUT_DIR/name.png."""
        target = self.path(f"{name}.png")
        subprocess.run(["import", "-window", "root", target], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return target

    @contextlib.contextmanager
    def step(self, title):
        """A named step: a failure inside it is reported with the step's title."""
        self.current_step = title
        print(f"step: {title}", flush=True)
        yield
        self.current_step = None

    def write_failure(self, reason):
        with open(self.path("reason.txt"), "w") as f:
            f.write(reason + "\n")
        self.screenshot("failure")
        with open(self.path("accessibility-tree.txt"), "w") as f:
            try:
                write_tree(f)
            except Exception as error:  # the bus itself failed
                f.write(f"the accessibility tree could not be read: {error}\n")
        logs = os.path.join(self.data, "logs")
        for name in ("app.log", "app.1.log"):
            if os.path.exists(os.path.join(logs, name)):
                shutil.copy(os.path.join(logs, name), self.path(name))

    def last_output(self, lines=60):
        """The end of the last program's output (a sanitizer's report, say), or ""."""
        if self.runs == 0:
            return ""
        with open(self.path(f"program-{self.runs}.log"), "rb") as f:
            text = f.read().decode("utf-8", "replace")
        return "\n".join(text.rstrip().splitlines()[-lines:])


def write_tree(out):
    """The program's accessibility tree, a node a line: role, name, box, indented by depth."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "lumora":
            continue
        stack = [(app, 0)]
        while stack:
            node, depth = stack.pop()
            if node is None:
                continue
            try:
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                where = f" [{box.x},{box.y} {box.width}x{box.height}]"
            except Exception:
                where = ""
            about = f" ({node.description!r})" if node.description else ""
            out.write(f"{'  ' * depth}{node.getRoleName()} {node.name!r}{about}{where}\n")
            stack.extend((node.getChildAtIndex(k), depth + 1)
                         for k in reversed(range(node.childCount)))


def inner(steps, lumora, out_dir):
    session = Session(lumora, out_dir)
    try:
        if not wait_for_registry():
            raise StepFailed("the accessibility registry never answered")
        steps(session)
    except Exception as failure:  # a step's StepFailed, or a fault of the script itself
        where = f"{session.current_step}: " if session.current_step else ""
        reason = f"{where}{failure}"
        if not isinstance(failure, StepFailed):
            traceback.print_exc()
            reason = f"{where}the script failed: {failure!r}"
        session.write_failure(reason)
        print(reason)
        if output := session.last_output():
            print(f"the end of the program's output:\n{output}")
        print(f"screenshot, accessibility tree and logs in {out_dir}")
        return 1
    finally:
        session.stop()
    print("ok")
    return 0


def run(steps):
    """The entry of a session script: `script LUMORA OUT_DIR` runs itself again on a display and
    session bus of its own, where steps(session) drives the program."""
    if sys.argv[1] == "--inner":
        program_session.exit_inner(inner(steps, *sys.argv[2:]))
    lumora, out_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    script = sys.modules["__main__"].__file__
    sys.exit(program_session.run_outer(script, XVFB_RUN, DBUS_RUN_SESSION, [lumora, out_dir],
                                       stderr=None))
