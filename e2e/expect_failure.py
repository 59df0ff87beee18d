"""A deliberate fault as a standing check: runs a session that the fault must make fail and
passes when it fails as a person would need it to, with its reason and what it leaves behind.

    expect_failure.py OUT_DIR REASON [--log LINE] [--leaves FILE]... -- SESSION_COMMAND...

The session (whose output folder is OUT_DIR) must exit 1 with REASON as its reason (reason.txt
and its output) and leave a screenshot and the accessibility tree in OUT_DIR, the program's log
there holding LINE when --log is given, and each FILE named by --leaves."""
import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True


def problems(arguments, status, output):
    out_dir, reason = arguments.out_dir, arguments.reason
    if status != 1:
        yield f"the session ended with status {status}, not 1"
    try:
        with open(os.path.join(out_dir, "reason.txt")) as f:
            written = f.read().strip()
    except OSError:
        written = None
    if written != reason:
        yield f"reason.txt holds {written!r}, not {reason!r}"
    if reason not in output:
        yield "the session's output does not give its reason"
    for name in ("failure.png", "accessibility-tree.txt", *arguments.leaves):
        path = os.path.join(out_dir, name)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            yield f"no {name} in {out_dir}"
    if arguments.log is not None:
        try:
            with open(os.path.join(out_dir, "app.log"), errors="replace") as f:
                logged = arguments.log in f.read()
        except OSError:
            logged = False
        if not logged:
            yield f"app.log does not hold {arguments.log!r}"


def main():
    if "--" not in sys.argv[1:-1]:
        sys.exit(__doc__)
    split = sys.argv.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("reason")
    parser.add_argument("--log")
    parser.add_argument("--leaves", action="append", default=[])
    arguments = parser.parse_args(sys.argv[1:split])
    run = subprocess.run(sys.argv[split + 1:], stdout=subprocess.PIPE, text=True,
                         errors="replace")
    sys.stdout.write(run.stdout)
    found = list(problems(arguments, run.returncode, run.stdout))
    for problem in found:
        print(f"the deliberate fault was not reported as it must be: {problem}")
    sys.exit(1 if found else 0)


main()
