#!/usr/bin/env bash
# Runs every fuzz target for a short time from its corpus, a few at once:
# fuzz/smoke.sh <fuzz build folder> <seconds each> <targets at once>. Fails when any target
# fails; each target's output is in <build>/smoke/<target>.log.
set -uo pipefail
build=$1 seconds=$2 jobs=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/smoke"
run_one() {
    local target=$1
    if "$here/run.sh" "$build" "$target" "$seconds" >"$build/smoke/$target.log" 2>&1; then
        echo "fuzz-smoke: $target passed ($(grep -o 'DONE *cov: [0-9]*' "$build/smoke/$target.log" | tail -1))"
    else
        echo "fuzz-smoke: $target FAILED, its input is in $build/crashes; the end of its log:"
        tail -40 "$build/smoke/$target.log"
        return 1
    fi
}
export -f run_one
export build seconds here
targets=$(ls "$here/corpus")
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}' >"$build/smoke/summary.txt"
status=$?
cat "$build/smoke/summary.txt"
passed=$(grep -c '^fuzz-smoke: .* passed (' "$build/smoke/summary.txt" || true)
failed=$(grep -c '^fuzz-smoke: .* FAILED,' "$build/smoke/summary.txt" || true)
echo "fuzz-smoke: $passed passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
