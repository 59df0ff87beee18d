#!/usr/bin/env python3
"""Fails on an #include that runs upward through the floors of scripts/layers.txt.

check_layers.py [ROOT] [LAYERS]: reads the quoted #include lines of every C++ file under ROOT that
git tracks (every one outside the build folders where ROOT is no checkout) (ROOT defaults to the checkout, LAYERS to ROOT/scripts/layers.txt), finds the file each
names, and prints each include from a folder to one beside it or above it as
"FILE:LINE: includes HEADER: FOLDER (floor N) may not use FOLDER (floor M)". Exits 1 when it
printed any, 0 otherwise. Headers it cannot find in the tree (generated ones) are not checked.
"""
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".inl", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_floors(path):
    floors = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.split("#", 1)[0].split()
            if line:
                level = len(set(floors.values()))
                for folder in line:
                    floors[folder] = level
    return floors


def owner(path, floors):
    """The folder of the floors that holds the path: the longest one that is a prefix."""
    best = None
    for folder in floors:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def canonical(path, floors):
    """The path as its folder names it: FOLDER/include/FOLDER/x and FOLDER/src/x become FOLDER/x."""
    folder = owner(path, floors)
    if folder is None:
        return path
    rest = path[len(folder) + 1:]
    for mirror in ("include/" + folder + "/", "src/"):
        if rest.startswith(mirror):
            return folder + "/" + rest[len(mirror):]
    return path


def search_roots(folder):
    return [os.path.join(folder, sub) for sub in ("include", "testing/include", "src", "tests", "")]


def resolve(root, including, header, folder, folders):
    """The tracked path the include names: beside the file, in its own folder, then anywhere."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), header))
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    for candidate_folder in [folder] + sorted(folders, key=len, reverse=True):
        if candidate_folder is None:
            continue
        roots = search_roots(candidate_folder) if candidate_folder == folder else [
            os.path.join(candidate_folder, "include"), os.path.join(candidate_folder, "testing/include")]
        for base in roots:
            path = os.path.normpath(os.path.join(base, header))
            if os.path.isfile(os.path.join(root, path)):
                return path
    return None


def source_files(root):
    """The C++ files of the tree: those git tracks, or outside a checkout every one but the build's."""
    listed = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True)
    if listed.returncode == 0:
        paths = listed.stdout.split("\n")
    else:
        paths = []
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = [s for s in subfolders if not s.startswith((".", "build"))]
            paths += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(p for p in paths if p.endswith(SOURCE_SUFFIXES))


def allowed(source, target, floors):
    return (target == source or target.startswith(source + "/")
            or floors[target] < floors[source])


def check(root, layers_path):
    floors = read_floors(layers_path)
    faults = []
    for path in source_files(root):
        source = owner(canonical(path, floors), floors)
        if source is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as lines:
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                found = resolve(root, path, match.group(1), owner(path, floors), floors)
                if found is None:
                    continue
                target = owner(canonical(found, floors), floors)
                if target is None or allowed(source, target, floors):
                    continue
                faults.append(f"{path}:{number}: includes {match.group(1)}: {source} (floor "
                              f"{floors[source]}) may not use {target} (floor {floors[target]})")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    layers_path = argv[2] if len(argv) > 2 else os.path.join(root, "scripts", "layers.txt")
    faults = check(root, layers_path)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} includes run upward")
        return 1
    print("check_layers: every include runs down the floors of " + layers_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
