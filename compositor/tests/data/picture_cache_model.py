# A model of the picture cache on an OrderedDict (least recently used first): reads one
# operation a line ("g KEY" or "p KEY SIZE") and writes after each the total, the use counter and
# the entries in order of last use as KEY:SIZE.
# Usage: picture_cache_model.py BUDGET OPS OUT
import sys
from collections import OrderedDict

budget = int(sys.argv[1])
entries = OrderedDict()
total = 0
counter = 0
lines = []
for line in open(sys.argv[2]):
    parts = line.split()
    key = parts[1]
    if parts[0] == "g":
        counter += 1
        if key in entries:
            entries.move_to_end(key)
    else:
        size = int(parts[2])
        if size <= budget:
            counter += 1
            if key in entries:
                total -= entries.pop(key)
            entries[key] = size
            total += size
            while total > budget:
                _, gone = entries.popitem(last=False)
                total -= gone
    lines.append("%d %d %s" % (total, counter, " ".join("%s:%d" % kv for kv in entries.items())))
open(sys.argv[3], "w").write("\n".join(lines) + "\n")
