"""Drives an MCP server on a child process's standard streams, as an assistant would, and
checks its answers. Usage: mcp_client.py SCENARIO COMMAND... ; exits 0 when every check holds."""

import json
import subprocess
import sys

from jsonschema import Draft202012Validator

scenario, command = sys.argv[1], sys.argv[2:]
child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)


def send(message):
    line = message if isinstance(message, str) else json.dumps(message)
    child.stdin.write(line.encode() + b"\n")
    child.stdin.flush()


def receive():
    line = child.stdout.readline()
    assert line.endswith(b"\n"), f"no answer line: {line!r}"
    return json.loads(line)


def request(id, method, params=None, version_check=True):
    message = {"jsonrpc": "2.0", "id": id, "method": method}
    if params is not None:
        message["params"] = params
    send(message)
    answer = receive()
    assert answer["jsonrpc"] == "2.0" and answer["id"] == id, answer
    return answer


def initialize(version):
    answer = request(1, "initialize", {"protocolVersion": version, "capabilities": {},
                                       "clientInfo": {"name": "pyclient", "title": "Py Client"}})
    send({"jsonrpc": "2.0", "method": "notifications/initialized"})
    return answer["result"]


def finish(expected_status=0):
    child.stdin.close()
    rest = child.stdout.read()
    err = child.stderr.read()
    status = child.wait()
    assert rest == b"", rest
    assert err == b"", err
    assert status == expected_status, status


INSTRUCTIONS = ("Tools that work in Lumora, which must be running with AI Connect turned on. "
                "The user approves every change in Lumora, and every change can be undone there.")


def check_initialize(result, version):
    assert result == {"protocolVersion": version, "capabilities": {"tools": {}},
                      "serverInfo": {"name": "corvale-vantor", "title": "Lumora",
                                     "version": "1.2.1"},
                      "instructions": INSTRUCTIONS}, result


def text_of(result):
    return [item["text"] for item in result["content"] if item["type"] == "text"]


if scenario == "relay":
    check_initialize(initialize("2025-06-18"), "2025-06-18")
    tools = request(2, "tools/list")["result"]["tools"]
    assert [(t["name"], t["annotations"]["readOnlyHint"]) for t in tools] == \
        [("look", True), ("change", False), ("export", False)], tools
    assert all(t["inputSchema"]["type"] == "object" for t in tools)
    for t in tools:
        Draft202012Validator.check_schema(t["inputSchema"])
    look = request(3, "tools/call", {"name": "look", "arguments": {"a": [1, 2]}})["result"]
    assert look == {"content": [{"type": "text", "text": "looked"}],
                    "structuredContent": {"client": "Py Client", "args": {"a": [1, 2]}},
                    "isError": False}, look
    bare = request(4, "tools/call", {"name": "look"})["result"]
    assert bare["structuredContent"]["args"] == {}, bare
    change = request(5, "tools/call", {"name": "change", "arguments": {}})["result"]
    assert change == {"content": [{"type": "text", "text": "The user did not allow this."}],
                      "isError": True}, change
    export = request(6, "tools/call", {"name": "export"})["result"]
    assert export["content"] == [{"type": "text", "text": "exported"},
                                 {"type": "image", "data": "iVBORw0KGgo=",
                                  "mimeType": "image/png"}], export
    assert export["isError"] is False and "structuredContent" not in export
    unknown = request(7, "tools/call", {"name": "Look"})["result"]
    assert text_of(unknown) == ["There is no tool of that name."] and unknown["isError"]
    assert request(8, "ping")["result"] == {}
    assert request(9, "resources/list")["error"] == {"code": -32601, "message": "resources/list"}
    send("{not json")
    assert receive()["error"]["code"] == -32700
    finish(0)
elif scenario == "nobody":
    initialize("2025-11-25")
    answer = request(2, "tools/call", {"name": "look"})["result"]
    assert answer["isError"], answer
    assert text_of(answer)[0].startswith("Lumora is not listening."), answer
    finish(0)
elif scenario == "lumora":
    check_initialize(initialize("2024-10-07"), "2026-07-28")
    tools = request(2, "tools/list")["result"]["tools"]
    assert [(t["name"], t["annotations"]["readOnlyHint"]) for t in tools] == [
        ("app_status", True), ("list_tracks", True), ("list_clips", True),
        ("list_markers", True), ("add_marker", False), ("split_clip", False),
        ("trim_clip", False), ("move_clip", False), ("delete_clips", False),
        ("add_transition", False), ("set_clip_volume", False), ("add_title", False),
        ("add_captions_from_srt", False), ("export_video", False)], tools
    assert all(t["inputSchema"]["type"] == "object" and
               t["inputSchema"]["additionalProperties"] is False for t in tools), tools
    for t in tools:
        Draft202012Validator.check_schema(t["inputSchema"])
    assert request(3, "ping")["error"] == {"code": -32601, "message": "ping"}
    finish(0)
elif scenario == "closed":
    finish(1)
else:
    raise SystemExit(f"unknown scenario {scenario}")
print("ok")
