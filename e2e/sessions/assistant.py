"""Session 3, an assistant: with the demo project open in the window and AI Connect turned on
from the View menu, an assistant on the official MCP SDK (assistant_client.cjs) starts
`lumora --mcp`, lists the fourteen tools (their input schemas checked by python3-jsonschema),
calls every read tool (checked against the saved project as jq reads it) and adds a title that
the user allows for the session in the approval dialog: one undo step "… (AI)" in the History
list. A second assistant, without that allowance, is asked about a marker and refused: nothing
changes. The first assistant's export is asked about again, then written after the save panel
(ffprobe reads it). A program that is not Lumora and a bridge with a wrong secret are refused
at their greeting."""
import json
import os
import queue
import socket
import struct
import subprocess
import sys
import threading
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402
import jsonschema  # noqa: E402
from program_session import demo_file  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
NODE = os.environ.get("LUMORA_NODE", "/usr/bin/node")
NODE_MODULES = os.environ.get("LUMORA_MCP_NODE_MODULES",
                              os.path.join(HERE, "..", "..", ".deps", "mcp", "node_modules"))
FFPROBE = "/usr/bin/ffprobe"
JQ = "/usr/bin/jq"
BUNDLE = "com.corvale.vantor"

TOOLS = ["app_status", "list_tracks", "list_clips", "list_markers", "add_marker", "split_clip",
         "trim_clip", "move_clip", "delete_clips", "add_transition", "set_clip_volume",
         "add_title", "add_captions_from_srt", "export_video"]
READS = TOOLS[:4]
TITLE = {"text": "Hello from the assistant", "at": 1, "duration": 3}
MARKER = {"name": "Not wanted", "at": 2}
EXPORT = {"preset": "web_small"}
DENIED = "The user did not allow this."
REFUSED_HELLO = "AI Connect was turned off or restarted. Try again."
NOT_THIS_PROGRAM = "This program may not use the app."


class Assistant:
    """One SDK client on its own `lumora --mcp`: requests go out as lines, answers are read by
    id as they come."""

    def __init__(self, session, env, name, title, log):
        self.session = session
        self.child = subprocess.Popen(
            [NODE, os.path.join(HERE, "assistant_client.cjs"), session.lumora, name, title],
            env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True)
        self.answers = queue.Queue()
        self.pending = {}
        self.next_id = 0
        threading.Thread(target=self._read, daemon=True).start()
        self.ready = self._take(None, 60, "the MCP handshake")["ready"]

    def _read(self):
        for line in self.child.stdout:
            self.answers.put(json.loads(line))
        self.answers.put({"id": None, "error": "the SDK client ended"})

    def _take(self, id, seconds, what):
        if id in self.pending:
            return self.pending.pop(id)
        while True:
            try:
                answer = self.answers.get(timeout=seconds)
            except queue.Empty:
                raise driver.StepFailed(f"the assistant waited {seconds} s for {what}") from None
            if answer.get("id") == id or ("error" in answer and answer.get("id") is None):
                if "error" in answer:
                    raise driver.StepFailed(f"{what}: {answer['error']}")
                return answer
            self.pending[answer["id"]] = answer

    def send(self, op, **fields):
        self.next_id += 1
        self.child.stdin.write(json.dumps({"id": self.next_id, "op": op, **fields}) + "\n")
        self.child.stdin.flush()
        return self.next_id

    def answer(self, id, what, seconds=60):
        return self._take(id, seconds, what)

    def call(self, name, arguments, seconds=60):
        """The tool result of a call that needs nobody in the window."""
        return self.answer(self.send("call", name=name, arguments=arguments), name,
                           seconds)["result"]

    def close(self):
        stderr = self.answer(self.send("close"), "the client's close")["stderr"]
        self.child.wait(30)
        if stderr:
            raise driver.StepFailed(f"lumora --mcp wrote to its standard error: {stderr!r}")


def text_of(result):
    return "".join(item["text"] for item in result["content"] if item["type"] == "text")


def ok(result, what):
    if result.get("isError"):
        raise driver.StepFailed(f"{what} failed: {text_of(result)}")
    return result.get("structuredContent") or {}


def expect(condition, reason):
    if not condition:
        raise driver.StepFailed(reason)


# The saved project, read by jq.
def saved_sequence(project):
    """The demo's one sequence: tracks by name, clips by id as (start, end, name) in seconds,
    markers as (name, time)."""
    import zipfile

    with zipfile.ZipFile(project) as container:
        document = container.read("document.json")
    program = ('.timeline.sequences[0] | {tracks: [(.video_tracks | reverse[]), .audio_tracks[]'
               ' | .name], clips: [(.video_tracks[], .audio_tracks[]) | .clips[]'
               ' | {id, name, start, duration}], markers: [.markers[] | {name, time}]}')
    out = subprocess.run([JQ, "-c", program], input=document, capture_output=True,
                         check=True).stdout
    found = json.loads(out)
    return {
        "tracks": found["tracks"],
        "clips": {c["id"]: (Fraction(c["start"]), Fraction(c["start"]) + Fraction(c["duration"]),
                            c["name"]) for c in found["clips"]},
        "markers": [(m["name"], Fraction(m["time"])) for m in found["markers"]],
    }


def near(seconds, exact):
    return abs(Fraction(seconds).limit_denominator(1000) - exact) <= Fraction(1, 1000)


# What a person does in the window.
def choose_menu(session, *path):
    """Menu, then each entry of `path` clicked in turn: the submenus open, the last runs."""
    session.click(session.node("push button", "Menu"))
    for entry in path:
        session.click(session.node("menu item", entry))


def history_nodes(session):
    """The rows of the list "History", oldest first: each inside the list item that holds it."""
    history = session.node("list", "History", 5)
    items = [history.getChildAtIndex(i) for i in range(history.childCount)]
    rows = [item.getChildAtIndex(j) for item in items if item is not None
            for j in range(item.childCount)]
    return [row for row in rows if row is not None and row.getRoleName() == "push button"]


def history_rows(session):
    """The History list's step names as a screen reader reads them, oldest first."""
    return [n.name for n in history_nodes(session)]


def approval(session, client, buttons):
    """Waits for the approval dialog of `client` and checks its buttons; returns the dialog."""
    name = f"{client} wants to do this"
    dialog = session.node("dialog", name, 30)
    for button in (b for b, shown in buttons.items() if shown):
        session.node("push button", button, 5)
    for button in (b for b, shown in buttons.items() if not shown):
        expect(session.lookup("push button", button) is None,
               f"the approval dialog offers {button!r}")
    return dialog


def wait_logged(session, line):
    """Waits until the program's log holds `line`."""
    log = os.path.join(session.data, "logs", "app.log")

    def holds():
        with open(log, errors="replace") as f:
            return line in f.read()
    session.wait(f"the log line {line!r}", holds, 10)


def hello_frame(secret):
    body = json.dumps({"type": "hello", "version": 1, "secret": secret,
                       "client": "Intruder"}).encode()
    return struct.pack(">I", len(body)) + body


def read_frame(connection):
    def exactly(n):
        data = b""
        while len(data) < n:
            chunk = connection.recv(n - len(data))
            if not chunk:
                raise driver.StepFailed("the program closed the socket before it answered")
            data += chunk
        return data
    (length,) = struct.unpack(">I", exactly(4))
    return json.loads(exactly(length))


def allow_for_session_beforehand(session, assistant):
    """The deliberate fault: the assistant's connection already holds the session's allowance
    (a marker allowed for the session), so its title comes without an approval window."""
    with session.step("the fault: the assistant's marker is allowed for the session first"):
        pending = assistant.send("call", name="add_marker", arguments=MARKER)
        approval(session, "Session Assistant", {"Allow for This Session": True})
        session.click(session.node("push button", "Allow for This Session"))
        ok(assistant.answer(pending, "add_marker")["result"], "add_marker")
        session.gone("dialog", "Session Assistant wants to do this", 10)


def steps(session):
    runtime = os.path.join(os.environ["XDG_RUNTIME_DIR"], BUNDLE, "ai")
    env = dict(session.environment(), NODE_PATH=NODE_MODULES)
    client_log = open(session.path("assistant-stderr.log"), "w")

    with session.step("the demo project opens in the window"):
        os.makedirs(session.data, exist_ok=True)
        with open(os.path.join(session.data, "preferences.json"), "w") as f:
            json.dump({"welcomed": True}, f)
        session.start(["--demo"])
        session.node("frame", "Aurora Trip.vproj", 60)
        session.node("push button", "Hide this track", 60)
        project = demo_file(session.data)
        saved = saved_sequence(project)

    with session.step("AI Connect is turned on from the View menu"):
        choose_menu(session, "View", "AI Connect", "Turn On for This Session")
        session.node("push button", "AI Connect on", 30)
        session.wait("the AI Connect socket", lambda: os.path.exists(
            os.path.join(runtime, "ai.sock")), 10)

    with session.step("the assistant lists the fourteen tools"):
        assistant = Assistant(session, env, "e2e-assistant", "Session Assistant", client_log)
        ready = assistant.ready
        expect(ready["server"] == {"name": "corvale-vantor", "title": "Lumora",
                                   "version": "1.2.1"}, f"the server says {ready['server']}")
        expect(ready["capabilities"] == {"tools": {}}, f"capabilities {ready['capabilities']}")
        tools = assistant.answer(assistant.send("list"), "tools/list")["tools"]
        expect([t["name"] for t in tools] == TOOLS, f"the tools are {[t['name'] for t in tools]}")
        schemas = {}
        for tool in tools:
            read_only = tool["annotations"]["readOnlyHint"]
            expect(read_only == (tool["name"] in READS),
                   f"{tool['name']} has readOnlyHint {read_only}")
            try:
                jsonschema.Draft202012Validator.check_schema(tool["inputSchema"])
            except jsonschema.SchemaError as error:
                raise driver.StepFailed(f"{tool['name']}'s input schema: {error.message}") from None
            schemas[tool["name"]] = jsonschema.Draft202012Validator(tool["inputSchema"])
        for name, arguments in [*((n, {}) for n in READS), ("add_title", TITLE),
                                ("add_marker", MARKER), ("export_video", EXPORT)]:
            errors = [e.message for e in schemas[name].iter_errors(arguments)]
            expect(not errors, f"{name}'s schema refuses {arguments}: {errors}")
        expect(not schemas["add_title"].is_valid({"text": "x", "colour": "red"}),
               "add_title's schema takes an argument it does not name")

    with session.step("the assistant calls every read tool"):
        status = ok(assistant.call("app_status", {}), "app_status")
        # The first call connects the bridge; the chip names the assistant.
        session.node("push button", "Session Assistant connected", 30)
        current = status.get("current") or {}
        expect(status.get("projects") == [{"name": "Aurora Trip.vproj", "unsaved": False}],
               f"app_status lists {status.get('projects')}")
        expect(current.get("clips") == len(saved["clips"]) and
               current.get("markers") == len(saved["markers"]),
               f"app_status counts {current}, the file holds {len(saved['clips'])} clips and "
               f"{len(saved['markers'])} markers")
        tracks = ok(assistant.call("list_tracks", {}), "list_tracks")["tracks"]
        expect([t["name"] for t in tracks] == saved["tracks"],
               f"list_tracks gives {[t['name'] for t in tracks]}, the file {saved['tracks']}")
        clips = ok(assistant.call("list_clips", {}), "list_clips")["clips"]
        listed = {c["id"]: c for c in clips}
        expect(listed.keys() == saved["clips"].keys(),
               f"list_clips gives {sorted(listed)}, the file {sorted(saved['clips'])}")
        for id, (start, end, name) in saved["clips"].items():
            c = listed[id]
            expect(c["name"] == name and near(c["start"], start) and near(c["end"], end),
                   f"list_clips gives {c}, the file {name} {start}..{end}")
        markers = ok(assistant.call("list_markers", {}), "list_markers")["markers"]
        expect(len(markers) == len(saved["markers"]) and
               all(m["name"] == n and near(m["at"], t)
                   for m, (n, t) in zip(markers, saved["markers"])),
               f"list_markers gives {markers}, the file {saved['markers']}")
        seconds = current["seconds"]

    with session.step("the History list shows the project's steps"):
        session.click(session.node("radio button", "Advanced"))
        # The narrow panel keeps its last tabs under "More".
        session.click(session.node("page tab", "More", 30))
        session.click(session.node("menu item", "History", 10))
        before = session.wait("the History list", lambda: history_rows(session), 30)
    if os.environ.get("E2E_FAULT") == "allowed-before-asking":
        allow_for_session_beforehand(session, assistant)

    with session.step("the assistant adds a title and the user allows it for the session"):
        pending = assistant.send("call", name="add_title", arguments=TITLE)
        approval(session, "Session Assistant",
                 {"Don’t Allow": True, "Allow for This Session": True, "Allow Once": True})
        session.screenshot("approval-title")
        session.click(session.node("push button", "Allow for This Session"))
        result = assistant.answer(pending, "add_title")["result"]
        ok(result, "add_title")
        expect(text_of(result) == "Title added.", f"add_title answered {text_of(result)!r}")
        session.gone("dialog", "Session Assistant wants to do this", 10)
        after = session.wait("a new step in the History list",
                             lambda: (rows := history_rows(session)) != before and rows, 30)
        expect(after[:len(before)] == before and len(after) == len(before) + 1 and
               after[-1].endswith(" (AI)"),
               f"the History list went from {before} to {after}, not by one step \"… (AI)\"")
        session.wait_undo(after[-1])
        titled = ok(assistant.call("list_clips", {}), "list_clips")["clips"]
        added = [c for c in titled if c["id"] not in listed]
        expect(len(titled) == len(clips) + 1 and len(added) == 1 and
               near(added[0]["start"], TITLE["at"]) and
               near(added[0]["end"], TITLE["at"] + TITLE["duration"]),
               f"after the title list_clips added {added}")
        session.screenshot("title-added")

    with session.step("one step back in the History list takes the title away, and forward again"):
        for row, expected in ((-2, clips), (-1, titled)):
            session.click(history_nodes(session)[row])
            session.wait(f"the clips of the step {after[row]!r}", lambda: ok(
                assistant.call("list_clips", {}), "list_clips")["clips"] == expected, 10)

    with session.step("a second assistant without the session's allowance is asked and refused"):
        second = Assistant(session, env, "e2e-second", "Second Assistant", client_log)
        pending = second.send("call", name="add_marker", arguments=MARKER)
        approval(session, "Second Assistant", {"Don’t Allow": True})
        session.click(session.node("push button", "Don’t Allow"))
        result = second.answer(pending, "add_marker")["result"]
        expect(result.get("isError") and text_of(result) == DENIED,
               f"the refused marker answered {result}")
        session.gone("dialog", "Second Assistant wants to do this", 10)
        second.close()
        unchanged = ok(assistant.call("list_markers", {}), "list_markers")["markers"]
        expect(unchanged == markers, f"the refused marker changed the markers: {unchanged}")
        expect(history_rows(session) == after,
               f"the refused marker changed the History list: {history_rows(session)}")
        session.wait_undo(after[-1], 5)

    with session.step("the assistant exports a film after the user allows it"):
        target = session.path("exports", "assistant.mp4")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        pending = assistant.send("call", name="export_video", arguments=EXPORT)
        approval(session, "Session Assistant",
                 {"Don’t Allow": True, "Allow for This Session": False, "Allow Once": True})
        session.click(session.node("push button", "Allow Once"))
        session.node("dialog", "Save As", 30)
        session.screenshot("save-panel")
        session.choose_in_file_dialog("Save As", os.path.dirname(target),
                                      (os.path.basename(target),))
        result = assistant.answer(pending, "export_video", 150)["result"]
        ok(result, "export_video")
        expect(text_of(result) == "Exported assistant.mp4.",
               f"export_video answered {text_of(result)!r}")
        probe = json.loads(subprocess.run(
            [FFPROBE, "-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height"
             ":format=duration", "-of", "json", target], capture_output=True, check=True).stdout)
        video = [s for s in probe["streams"] if s["codec_type"] == "video"]
        expect(video and (video[0]["codec_name"], video[0]["width"], video[0]["height"]) ==
               ("h264", 1280, 720), f"ffprobe reads {probe['streams']}")
        duration = float(probe["format"]["duration"])
        expect(abs(duration - seconds) < 0.1,
               f"the film lasts {duration} s, the sequence {seconds} s")

    with session.step("a program that is not Lumora is refused"):
        with open(os.path.join(runtime, "secret")) as f:
            secret = f.read().strip()
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
            connection.settimeout(10)
            connection.connect(os.path.join(runtime, "ai.sock"))
            connection.sendall(hello_frame(secret))
            answer = read_frame(connection)
        expect(answer == {"type": "refused", "message": NOT_THIS_PROGRAM},
               f"a Python client with the session's secret was answered {answer}")
        wait_logged(session, "AI Connect refused a connection: "
                             "the connection comes from another program")

    with session.step("a bridge with a wrong secret is refused"):
        elsewhere = os.path.join(session.home, "elsewhere")
        folder = os.path.join(elsewhere, BUNDLE, "ai")
        os.makedirs(folder, mode=0o700)
        os.symlink(os.path.join(runtime, "ai.sock"), os.path.join(folder, "ai.sock"))
        with open(os.path.join(folder, "secret"), "w") as f:
            f.write("0" * 64)
        intruder = Assistant(session, dict(env, XDG_RUNTIME_DIR=elsewhere), "intruder",
                             "Intruder", client_log)
        result = intruder.call("app_status", {})
        expect(result.get("isError") and text_of(result) == REFUSED_HELLO,
               f"the bridge with a wrong secret was answered {result}")
        intruder.close()
        wait_logged(session, "AI Connect refused a connection: "
                             "wrong session secret or no greeting")
        session.node("push button", "Session Assistant connected", 10)

    with session.step("the assistant ends"):
        assistant.close()
        session.node("push button", "AI Connect on", 30)


driver.run(steps)
