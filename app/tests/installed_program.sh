#!/usr/bin/env bash
# The installed program stands on its own: the build is installed stripped into a scratch prefix,
# the desktop entry placed there is validated, and the installed lumora runs its self-test with a
# fresh home from the scratch folder. Where a mount namespace can be had, the build and source
# folders are hidden from it, so an install that still reads either fails.
#   installed_program.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --strip --prefix "$prefix" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; exit 1; }
desktop-file-validate "$prefix"/share/applications/*.desktop

for program in "$prefix"/bin/*; do
    if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF -e "$build" -e "$source"; then
        echo "installed_program: $program keeps a library path into the build or source folder"
        exit 1
    fi
done

mkdir -p "$scratch/home" "$scratch/runtime"
chmod 0700 "$scratch/runtime"
selftest=(env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
          LANG=C.UTF-8 "$prefix/bin/lumora" --selftest "$scratch/report.txt")
cd "$scratch"
if unshare --mount --fork true 2>/dev/null; then
    unshare --mount --fork sh -c 'mount -t tmpfs tmpfs "$1" && mount -t tmpfs tmpfs "$2" && shift 2 && exec "$@"' \
        hide "$build" "$source" "${selftest[@]}"
else
    echo "installed_program: no mount namespace here, so the build and source folders stay visible"
    "${selftest[@]}"
fi
