#!/usr/bin/env bash
# Compares what each fuzz target's corpus reaches with what its library's own tests reach:
# fuzz/coverage.sh <fuzz build folder> <build jobs> [targets...] (default: every target).
# The build folder is the fuzz build configured with BUILD_TESTING=ON. For each target its
# replay program runs the corpus of fuzz_corpora (common.sh) once, the library's GoogleTest
# binary runs whole but for the cases CI's sanitizer runs leave out (GTEST_FILTER chooses
# others; the lines are kept until the binary changes), and the source lines of the library's
# folder that the corpus reaches and the tests do not are printed, with their text. Everything
# is written under <build>/coverage.
set -euo pipefail
build=$(cd "$1" && pwd) jobs=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/common.sh"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(ls "$here/corpus")

# The folder whose library holds a target's reader, and whose tests are compared with it.
folder_of() {
    case $1 in
        json | zip | text_file) echo base ;;
        project_file | journal) echo document ;;
        movie_boxes | still_picture) echo media ;;
        sound_file) echo audio ;;
        otio | edl | fcpxml | xmeml | xml_depth | subrip | webvtt) echo interchange ;;
        cube_lut) echo color ;;
        font_file) echo text ;;
        update_feed) echo updater ;;
        drovel_request) echo drovel ;;
        model_catalogue) echo ml ;;
        ai_connect_message | ai_connect_frames | mcp_request) echo shell ;;
        *) echo "fuzz-coverage: no library is known for $1" >&2; exit 2 ;;
    esac
}

folders=()
wanted=()
for target in "${targets[@]}"; do
    folder=$(folder_of "$target")
    wanted+=("fuzz_${target}_replay")
    if [[ " ${folders[*]} " != *" $folder "* ]]; then
        folders+=("$folder")
        wanted+=("${folder}_tests")
    fi
done
# A test binary that does not build with clang leaves its readers out, not the others.
ninja -C "$build" -j "$jobs" -k 0 "${wanted[@]}" ||
    echo "fuzz-coverage: some programs did not build; their readers are left out"

out=$build/coverage
mkdir -p "$out/raw"
export LUMORA_LINES_ROOT=$root
# Only the lines are wanted: leaks are not looked for, and an allocation over the sanitizer's
# ceiling fails as it would without it, so that the binary goes on to its other cases.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
# Lines of every process a run started, in one sorted list.
run_lines() {
    local name=$1
    shift
    rm -f "$out/raw/$name".*
    LUMORA_LINES_OUT=$out/raw/$name "$@" >"$out/$name.log" 2>&1 || true
    { cat "$out/raw/$name".[0-9]* 2>/dev/null || true; } | LC_ALL=C sort -u >"$out/$name.lines"
}

# The two cases that hold a child under a memory ceiling, where the sanitizer stops or hangs it.
filter=${GTEST_FILTER:--*.AnEntryLargerThanTheMemoryLeftIsRefused:*.SizeQueryOfALargePictureDecodesNothing}
# The tests' lines are named after a chosen filter too, so that a narrowed run keeps its own.
tests_name() {
    echo "tests-$1${GTEST_FILTER:+-$(printf %s "$GTEST_FILTER" | md5sum | cut -c1-8)}"
}

for folder in "${folders[@]}"; do
    binary=$build/$folder/${folder}_tests name=$(tests_name "$folder")
    [ -x "$binary" ] || continue
    [ -s "$out/$name.lines" ] && [ "$out/$name.lines" -nt "$binary" ] && continue
    echo "fuzz-coverage: running ${folder}_tests"
    (cd "$build/$folder" && GTEST_FILTER=$filter run_lines "$name" "$binary")
done

for target in "${targets[@]}"; do
    folder=$(folder_of "$target")
    tests=$out/$(tests_name "$folder").lines
    if [ ! -x "$build/$folder/${folder}_tests" ] || [ ! -x "$build/fuzz/${target}_replay" ]; then
        echo "fuzz-coverage: $target: not compared, ${folder}_tests or ${target}_replay is missing"
        continue
    fi
    mapfile -t corpora < <(fuzz_corpora "$build" "$target")
    run_lines "corpus-$target" "$build/fuzz/${target}_replay" "${corpora[@]}"
    LC_ALL=C comm -23 "$out/corpus-$target.lines" "$tests" |
        grep "^$folder/" | sort -t: -k1,1 -k2,2n >"$out/only-$target.lines" || true
    echo "fuzz-coverage: $target: $(wc -l <"$out/only-$target.lines") lines of $folder/ reached by" \
         "the corpus and not by ${folder}_tests"
    while IFS=: read -r file line; do
        printf '  %s:%s: %s\n' "$file" "$line" "$(sed -n "${line}{s/^ *//;p;q}" "$root/$file" | cut -c1-100)"
    done <"$out/only-$target.lines"
done
