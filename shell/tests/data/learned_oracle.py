"""The expected "learned.json" text for the ids given one per line in hexadecimal."""

import json
import sys

ids = {bytes.fromhex(line.strip()).decode() for line in sys.stdin if line.strip()}
sys.stdout.write(json.dumps(sorted(ids, key=str.encode), indent=2, ensure_ascii=False))
