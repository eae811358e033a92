#!/usr/bin/env python3
"""Checks that the source folders form one layer order with no cycles.

Every #include is resolved the way the compiler resolves it: a quoted name
relative to the including file's folder first, then (quoted or not) through
the include folders CMakeLists.txt gives the target the file belongs to.  So
a header that reaches another folder through an include folder is seen as
well as one named by its full path.  The resolved header's top folder gives
its layer; from the bottom:

    codec       the Windows-1252 codec, shared by the tag library and the program
    taglib      the tag library (the program sees only taglib/include)
    foundation  with resources/ and the generated headers
    shell       start-up, skins, menus, window bases, shared window services
    scanning    the results list and the main window
    tools       coordinator, cataloguer, encoder, playlists, duplicates, ripper
    options     the Options dialog and the file associations
    app         the composition root (app/ui/)

A file may include its own layer or a lower one, and besides:
  - a tool includes no other tool;
  - no file outside a ui/ folder includes a header in a ui/ folder;
  - a tool reaches the main window only through
    scanning/engine/ScanResultsSource.h: of scanning/ui/ it may include only
    the File Information window and the window services every tool shares;
  - taglib/ includes only taglib/ and codec/.
A cycle between folders is reported too (the order rules one out, but a
broken order should say plainly where the loop is).

The file layer of foundation/ (the steps that touch the user's files and
the program's own, listed in FILE_LAYER) is a ladder of its own: no two of
its units (a header and its source file) include each other, directly or
through others, so each rests only on those below it.  A loop among them is
reported as a unit cycle.

Prints every offending include as "file:line: #include ... (rule)" and exits
1 when there is one.  --graph prints the folder graph (who includes whom).
Usage: check-includes.py [--graph] [source root]
"""

import os
import re
import sys

# Folders whose files are checked, and the layer of each top folder.
LAYERS = [
    ("codec",),
    ("taglib",),
    ("foundation", "resources"),
    ("shell",),
    ("scanning",),
    ("coordinator", "cataloguer", "encoder", "playlists", "duplicates", "ripper"),
    ("options",),
    ("app",),
]
LAYER_NAMES = ["codec", "taglib", "foundation", "shell", "scanning", "tools", "options", "app"]
LAYER_OF = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
TOOLS = set(LAYERS[LAYER_NAMES.index("tools")])

# The generated headers live in the build's "generated" folder, which a check
# of the source tree may not have; they belong with resources/.
GENERATED = "<generated>"

# Of the main window's folder, what every tool shares.
SHARED_SCANNING_UI = {"scanning/ui/FileInfoDialog.h", "scanning/ui/WindowServices.h"}

# Which CMake target compiles a top folder's files: taglib/ (the library and
# its fuzz driver) is built with the tag library's include folders, all else
# with the program's (sonivard_gui sees sonivard_core's public folders).
TARGET_OF_FOLDER = {"taglib": "quillmark"}
PROGRAM_TARGET = "sonivard_core"

# The build's generator programs kept under resources/.
BUILD_TOOLS = "resources generators"
LAYER_OF[BUILD_TOOLS] = len(LAYERS)

# The units of foundation/'s file layer, which form a ladder: from the
# lowest helpers, through the run's record, the hidden names and the rename
# that never replaces, to the trash, the steps, the deletes, the moves, the
# atomic rewrite and the recovery journal.
FILE_LAYER = {
    "foundation/" + unit
    for unit in (
        "AtomicFile", "FileDeletion", "FileIdentity", "FileMove", "FileSteps", "FileUtilsInternal",
        "HiddenNames", "IdentityLookups", "NativePath", "NoReplaceRename", "RecoveryJournal", "RunRecord",
        "StepHooks", "StepReports", "Trash",
    )
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def include_folders(root):
    """target -> include folders, read from CMakeLists.txt's target_include_directories."""
    text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    text = re.sub(r"#[^\n]*", "", text)
    folders = {}
    for match in re.finditer(r"target_include_directories\s*\(([^)]*)\)", text):
        words = match.group(1).split()
        if not words:
            continue
        target, dirs = words[0], []
        for word in words[1:]:
            if word in ("PUBLIC", "PRIVATE", "INTERFACE", "SYSTEM", "BEFORE", "AFTER"):
                continue
            word = word.replace("${CMAKE_SOURCE_DIR}", root).replace("${CMAKE_CURRENT_SOURCE_DIR}", root)
            if word == "${SV_GENERATED_DIR}":
                dirs.append(GENERATED)
                continue
            if "${" in word:
                continue
            dirs.append(os.path.normpath(word if os.path.isabs(word) else os.path.join(root, word)))
        folders.setdefault(target, []).extend(dirs)
    for target in ("quillmark", PROGRAM_TARGET):
        if target not in folders:
            sys.exit(f"check-includes: CMakeLists.txt gives {target} no include folders")
    return folders


def source_files(root):
    for top in sorted(LAYER_OF):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, subdirs, names in os.walk(base):
            subdirs.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, file, quoted, name, folders):
    """The included file's path relative to root, GENERATED/<name>, or None (not ours)."""
    candidates = [os.path.join(root, os.path.dirname(file))] if quoted else []
    candidates += folders
    for folder in candidates:
        if folder == GENERATED:
            continue
        path = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(path):
            rel = os.path.relpath(path, root)
            return None if rel.startswith("..") else rel
    # Not in the source tree: a generated header when the program's include
    # folders hold the generated folder and the name is in resources/.
    if GENERATED in folders and name.startswith("resources/"):
        return f"{GENERATED}/{name}"
    return None


def top_folder(path):
    """The folder that stands for path in the order and the folder graph."""
    if path.startswith(GENERATED + "/"):
        return "resources"
    top = path.split("/", 1)[0]
    if top == "resources" and path.endswith((".cpp", ".c")):
        # The build's own generator programs (skin pictures, icons) are
        # executables of their own that draw with the program's code; they
        # stand above everything, as nothing includes them.
        return BUILD_TOOLS
    return top


def in_ui_folder(path):
    return "ui" in path.split("/")[:-1]


def broken_rules(file, target):
    own, top = top_folder(file), top_folder(target)
    rules = []
    if own == "taglib" and top not in ("taglib", "codec"):
        rules.append("taglib/ includes only taglib/ and codec/")
    elif top in LAYER_OF and LAYER_OF[top] > LAYER_OF[own]:
        rules.append(f"{own}/ includes only its own layer and lower ones: " + " < ".join(LAYER_NAMES))
    if own != "taglib" and top == "taglib" and not target.startswith("taglib/include/"):
        rules.append("the program sees the tag library only through taglib/include/")
    if own in TOOLS and top in TOOLS and own != top:
        rules.append("a tool includes no other tool")
    if not in_ui_folder(file) and in_ui_folder(target):
        rules.append("only files in a ui/ folder include ui/ headers")
    if own in TOOLS and target.startswith("scanning/ui/") and target not in SHARED_SCANNING_UI:
        rules.append("a tool reaches the main window only through scanning/engine/ScanResultsSource.h")
    return rules


def find_cycles(edges):
    """The loops through each strongly connected group of more than one folder."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.add(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(group)

    for node in sorted(edges):
        if node not in index:
            visit(node)

    loops = []
    for group in groups:
        # For each include edge inside the group, the shortest way back to its
        # start: every edge that takes part in a cycle shows up in one.
        found = set()
        for start in sorted(group):
            for first in sorted(edges.get(start, ())):
                if first not in group:
                    continue
                paths, queue, loop = {first: [start, first]}, [first], None
                while queue and loop is None:
                    node = queue.pop(0)
                    if node == start:
                        loop = paths[node]
                        break
                    for nxt in sorted(edges.get(node, ())):
                        if nxt in group and nxt not in paths:
                            paths[nxt] = paths[node] + [nxt]
                            queue.append(nxt)
                if loop is None:
                    continue
                ring = loop[:-1]
                turn = ring.index(min(ring))
                ring = tuple(ring[turn:] + ring[:turn])
                if ring not in found:
                    found.add(ring)
                    loops.append(list(ring) + [ring[0]])
    return sorted(loops, key=lambda loop: (len(loop), loop))


def main(argv):
    show_graph = "--graph" in argv
    args = [a for a in argv if a != "--graph"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    folders = include_folders(root)

    bad = 0
    edges = {}   # folder -> {folder: first include that makes the edge}
    unit_edges = {}  # file-layer unit -> {unit: first include that makes the edge}
    for file in source_files(root):
        own = top_folder(file)
        target_folders = folders[TARGET_OF_FOLDER.get(own, PROGRAM_TARGET)]
        with open(os.path.join(root, file), encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE_RE.match(line)
                if not match:
                    continue
                target = resolve(root, file, match.group(1) == '"', match.group(2), target_folders)
                if target is None:
                    continue
                unit, target_unit = os.path.splitext(file)[0], os.path.splitext(target)[0]
                if unit in FILE_LAYER and target_unit in FILE_LAYER and unit != target_unit:
                    unit_edges.setdefault(unit, {}).setdefault(target_unit, f"{file}:{number}")
                top = top_folder(target)
                if top != own:
                    edges.setdefault(own, {}).setdefault(top, f"{file}:{number}")
                for rule in broken_rules(file, target):
                    print(f"{file}:{number}: {line.strip()} ({rule})")
                    bad += 1

    for loop in find_cycles({k: set(v) for k, v in edges.items()}):
        where = ", ".join(f"{a}->{b} at {edges[a][b]}" for a, b in zip(loop, loop[1:]))
        print(f"folder cycle: {' -> '.join(loop)} ({where})")
        bad += 1

    for loop in find_cycles({k: set(v) for k, v in unit_edges.items()}):
        where = ", ".join(f"{a}->{b} at {unit_edges[a][b]}" for a, b in zip(loop, loop[1:]))
        print(f"unit cycle in the file layer: {' -> '.join(loop)} ({where})")
        bad += 1

    if show_graph:
        for folder in sorted(edges, key=lambda f: (LAYER_OF.get(f, -1), f)):
            print(f"{folder} -> {' '.join(sorted(edges[folder], key=lambda f: (LAYER_OF.get(f, -1), f)))}")

    if bad:
        print(f"check-includes: {bad} include(s) or cycle(s) break the folder rules", file=sys.stderr)
        return 1
    print("check-includes: OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
