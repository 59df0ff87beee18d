"""Checks the AI tools' input schemas with python3-jsonschema. Usage: check_schemas.py FILE, where
FILE holds {"schemas": {name: schema}, "calls": [[name, arguments], ...]}. Every schema must pass
Draft202012Validator.check_schema; prints one line per call, "valid" or "invalid"."""

import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as f:
    given = json.load(f)
for name, schema in given["schemas"].items():
    jsonschema.Draft202012Validator.check_schema(schema)
for name, arguments in given["calls"]:
    validator = jsonschema.Draft202012Validator(given["schemas"][name])
    print("valid" if validator.is_valid({} if arguments is None else arguments) else "invalid")
