"""A deliberate fault as a standing check: runs a session that the fault must make fail and
passes when it fails as a person would need it to, with its reason and what it leaves behind.

    expect_failure.py OUT_DIR REASON LOG_LINE -- SESSION_COMMAND...

The session (whose output folder is OUT_DIR) must exit 1 with REASON as its reason (reason.txt
and its output), and leave a screenshot, the accessibility tree and the program's log in
OUT_DIR, the log holding LOG_LINE."""
import os
import subprocess
import sys

sys.dont_write_bytecode = True


def problems(out_dir, reason, log_line, status, output):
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
    for name in ("failure.png", "accessibility-tree.txt"):
        path = os.path.join(out_dir, name)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            yield f"no {name} in {out_dir}"
    try:
        with open(os.path.join(out_dir, "app.log"), errors="replace") as f:
            logged = log_line in f.read()
    except OSError:
        logged = False
    if not logged:
        yield f"app.log does not hold {log_line!r}"


def main():
    out_dir, reason, log_line, separator, *command = sys.argv[1:]
    if separator != "--" or not command:
        sys.exit("usage: expect_failure.py OUT_DIR REASON LOG_LINE -- SESSION_COMMAND...")
    run = subprocess.run(command, stdout=subprocess.PIPE, text=True, errors="replace")
    sys.stdout.write(run.stdout)
    found = list(problems(out_dir, reason, log_line, run.returncode, run.stdout))
    for problem in found:
        print(f"the deliberate fault was not reported as it must be: {problem}")
    sys.exit(1 if found else 0)


main()
