#!/usr/bin/env python3
"""Fails on an #include that runs upward through the floors of scripts/layers.txt.

check_layers.py [ROOT] [LAYERS]: reads the quoted #include lines of every C++ file under ROOT that
git tracks (every one outside the build folders where ROOT is no checkout) (ROOT defaults to the checkout, LAYERS to ROOT/scripts/layers.txt), finds the file each
names, and prints each include from a folder to one beside it or above it as
"FILE:LINE: includes HEADER: FOLDER (floor N) may not use FOLDER (floor M)", and each include
that a "keep FOLDER from LOWER" line forbids as "FILE:LINE: includes HEADER: FOLDER is kept from
LOWER". A file named on a "but" line after it may still include LOWER; one that no longer does
is printed as "FILE: kept from LOWER but named on a but line: strike it". Exits 1 when it
printed any, 0 otherwise. Headers it cannot find in the tree (generated ones) are not checked.
"""
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".inl", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Keep:
    """A "keep FOLDER from LOWER" line and the files of its "but" lines."""

    def __init__(self, folder, lower):
        self.folder, self.lower, self.but = folder, lower, set()


def read_layers(path):
    """The floor of each folder, and the keep lines in their order."""
    floors, keeps = {}, []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "keep" and len(words) == 4 and words[2] == "from":
                keeps.append(Keep(words[1], words[3]))
            elif words[0] == "but" and keeps:
                keeps[-1].but.update(words[1:])
            else:
                level = len(set(floors.values()))
                for folder in words:
                    floors[folder] = level
    return floors, keeps


def inside(folder, container):
    return folder == container or folder.startswith(container + "/")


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
    return inside(target, source) or floors[target] < floors[source]


def check(root, layers_path):
    floors, keeps = read_layers(layers_path)
    faults = []
    still_used = set()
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
                if target is None:
                    continue
                if not allowed(source, target, floors):
                    faults.append(f"{path}:{number}: includes {match.group(1)}: {source} (floor "
                                  f"{floors[source]}) may not use {target} (floor "
                                  f"{floors[target]})")
                    continue
                for keep in keeps:
                    if not (inside(source, keep.folder) and inside(target, keep.lower)):
                        continue
                    if path in keep.but:
                        still_used.add((keep, path))
                    else:
                        faults.append(f"{path}:{number}: includes {match.group(1)}: "
                                      f"{keep.folder} is kept from {keep.lower}")
    for keep in keeps:
        for path in sorted(keep.but):
            if (keep, path) not in still_used:
                faults.append(f"{path}: kept from {keep.lower} but named on a but line: "
                              "strike it")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    layers_path = argv[2] if len(argv) > 2 else os.path.join(root, "scripts", "layers.txt")
    faults = check(root, layers_path)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} faults")
        return 1
    print("check_layers: every include runs down the floors of " + layers_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
