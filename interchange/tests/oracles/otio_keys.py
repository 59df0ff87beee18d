"""Checks that every object of the OpenTimelineIO files named on the command line carries the
keys of its schema in the written order; prints one line per fault."""
import json
import sys

KEYS = {
    "Timeline.1": ["OTIO_SCHEMA", "name", "global_start_time", "tracks"],
    "Stack.1": ["OTIO_SCHEMA", "name", "children"],
    "Track.1": ["OTIO_SCHEMA", "name", "kind", "children"],
    "Gap.1": ["OTIO_SCHEMA", "name", "source_range"],
    "Transition.1": ["OTIO_SCHEMA", "name", "transition_type", "in_offset", "out_offset"],
    "Clip.2": ["OTIO_SCHEMA", "name", "source_range", "media_references",
               "active_media_reference_key", "enabled", "markers", "effects"],
    "ExternalReference.1": ["OTIO_SCHEMA", "target_url", "available_range"],
    "MissingReference.1": ["OTIO_SCHEMA"],
    "TimeRange.1": ["OTIO_SCHEMA", "start_time", "duration"],
    "RationalTime.1": ["OTIO_SCHEMA", "value", "rate"],
}


def check(value, where, faults):
    if isinstance(value, list):
        for i, item in enumerate(value):
            check(item, f"{where}[{i}]", faults)
        return
    if not isinstance(value, dict):
        return
    schema = value.get("OTIO_SCHEMA")
    if schema is None:
        if list(value) != ["DEFAULT_MEDIA"]:
            faults.append(f"{where}: an object without a schema: {list(value)}")
    elif list(value) != KEYS.get(schema):
        faults.append(f"{where}: {schema} has the keys {list(value)}")
    for key, item in value.items():
        check(item, f"{where}.{key}", faults)


def main():
    faults = []
    for name in sys.argv[1:]:
        with open(name, encoding="utf-8") as f:
            check(json.load(f), name, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
