#!/usr/bin/env bash
# skipped_tests.sh LOG: after a ctest run, how many of its tests were skipped and why, from its
# log of every test's output (Testing/Temporary/LastTest.log): one line per reason, the first
# reason a skipped test gave (GoogleTest's "Skipped" line and the message under it), most
# frequent first.
set -euo pipefail
log="$1"
[ -f "$log" ] || exit 0
awk '
    /^[0-9]+\/[0-9]+ Test: / { reason = ""; want = 0; next }
    want { reason = $0; want = 0; next }
    /: Skipped$/ { if (reason == "") want = 1; next }
    /^Skip regular expression found in output/ || /^Test Skipped\.$/ {
        if (reason == "") reason = "(no reason given)"
        count[reason]++
        total++
    }
    END {
        if (total == 0) exit
        print total " test" (total == 1 ? " was" : "s were") " skipped:"
        for (r in count) print "  " count[r] "\t" r | "sort -t \"\t\" -k1,1nr"
    }
' "$log"
