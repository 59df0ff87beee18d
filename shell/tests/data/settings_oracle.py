# Reads an assistant's settings file before and after an edit with Python's own readers and
# says whether everything but the program's entry reads the same, and what the entry is.
import json
import sys
import tomllib

kind, before, after, name = sys.argv[1:5]


def load(path):
    try:
        data = open(path, "rb").read()
    except FileNotFoundError:
        return {}
    if kind == "toml":
        return tomllib.loads(data.decode("utf-8-sig"))
    text = data.decode("utf-8")
    return json.loads(text) if text.strip() else {}


old, new = load(before), load(after)
key = "mcp_servers" if kind == "toml" else "mcpServers"
entry = new.get(key, {}).pop(name, None)
old.get(key, {}).pop(name, None)
# An "mcp_servers" that held only the entry may come or go with it.
for doc in (old, new):
    if doc.get(key) == {}:
        doc.pop(key)
print(json.dumps({"same": old == new, "entry": entry}, sort_keys=True))
