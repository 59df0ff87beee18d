#!/usr/bin/env bash
# Runs one fuzz target: fuzz/run.sh <fuzz build folder> <target> <seconds> [jobs [libFuzzer flags]],
# such as -fork=2 -ignore_crashes=1 to keep a long run going past its findings.
# New inputs go to <build>/corpus/<target>, the kept seeds of fuzz/corpus/<target> are read but
# never changed. A crash, a leak, a sanitizer report, an input that takes over 10 s or a run
# that holds over 2 GiB fails and leaves its input in <build>/crashes.
set -euo pipefail
build=$1 target=$2 seconds=$3 jobs=${4:-1}
extra=("${@:5}")
here=$(cd "$(dirname "$0")" && pwd)
# absolute, since several jobs run from the crashes folder
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")
binary=$build/fuzz/$target
[ -x "$binary" ] || { echo "fuzz: no target $target (targets: $(ls "$here/corpus"))"; exit 2; }
mkdir -p "$build/crashes" "$build/corpus/$target"
args=("${extra[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048
      -print_final_stats=1 -artifact_prefix="$build/crashes/$target-")
[ -f "$here/dict/$target.dict" ] && args+=(-dict="$here/dict/$target.dict")
if [ "$jobs" -gt 1 ]; then
    args+=(-jobs="$jobs" -workers="$jobs")
    cd "$build/crashes"  # where libFuzzer writes the workers' logs
fi
# Every sanitizer report stops the run; a failing input is kept.
source "$here/common.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:abort_on_error=1:handle_abort=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
mapfile -t corpora < <(fuzz_corpora "$build" "$target")
exec "$binary" "${args[@]}" "${corpora[@]}"
