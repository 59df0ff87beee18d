# Sourced by run.sh and coverage.sh.

# Sanitizer reports and the coverage line dump name functions and lines through a symbolizer,
# when one is installed.
for symbolizer in llvm-symbolizer-16 llvm-symbolizer; do
    if command -v "$symbolizer" >/dev/null; then
        export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v "$symbolizer")}"
        break
    fi
done

# fuzz_corpora <fuzz build folder> <target> prints the target's input folders, one a line: the
# grown corpus, the kept seeds and, for the timeline readers, the timeline files of other tools
# shared beside the repository.
fuzz_corpora() {
    local build=$1 target=$2 here samples shared
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    printf '%s\n' "$build/corpus/$target" "$here/corpus/$target"
    case $target in
        edl | otio | fcpxml) samples=$target ;;
        xmeml) samples=fcp7 ;;
        *) return 0 ;;
    esac
    for shared in "$here/../../shared" "$here/../../../shared"; do
        if [ -d "$shared/interchange/$samples" ]; then
            printf '%s\n' "$shared/interchange/$samples"
            return 0
        fi
    done
}
