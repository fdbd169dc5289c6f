#!/usr/bin/env python3
"""Checks the floors of the source tree; exits 1 naming every breach.

1. A folder includes only itself and the folders listed before it in the
   top-level CMakeLists.txt (a later subsystem is reached through a seam).
2. No cycle between the project's headers.
3. No header of a folder that must stay free of widgets includes a Qt
   Widgets header: those folders are built and tested without a widget.

  scripts/check-layout.py [source folder]      (default: the script's parent)
  scripts/check-layout.py --self-test          (the checks against a small tree)
"""

import os
import re
import sys
import tempfile

# The folders whose headers must not include a Qt Widgets header: the system
# and object layers, the image code, the puzzle model, the catalogue with its
# item database (listed before the puzzle, with a rank of its own) and the
# network client, each with every folder under it, listed or not. Their .cpp
# files may still reach widgets where a Qt call needs one (the puzzle's
# screen-size queries, say); their interfaces may not.
WIDGET_FREE = ["Ze4/sys", "Ze4/obj", "image", "image/paint", "gallery/itemdb", "puzzle", "gallery", "net"]

# Qt Widgets headers, with or without the module prefix.
WIDGETS_INCLUDE = re.compile(
    r"^\s*#\s*include\s*<(QtWidgets/[^>]*|Q(Application|Widget|Dialog|MainWindow|MessageBox|Menu|MenuBar|Action|"
    r"PushButton|Label|LineEdit|AbstractItemView|Layout|BoxLayout|GridLayout|ScrollArea|Frame|ToolButton|"
    r"CheckBox|ComboBox|SpinBox|Slider|Style|StyleOption|FileDialog|ColorDialog|Splitter|TabWidget|"
    r"ListView|TreeView|TableView|GraphicsView|OpenGLWidget|Shortcut|SystemTrayIcon|ToolTip|Desktop(Widget)?)"
    r")>")
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".cpp")
# Folders outside the libraries: they link whatever they test or run.
OUTSIDE = ("tests", "fuzz", "bench", "build", ".git")


def listed_folders(root):
    """The library folders in the order of the top-level CMakeLists.txt."""
    folders = []
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*add_subdirectory\(\s*([^)\s]+)", line)
            if m and not m.group(1).startswith(OUTSIDE):
                folders.append(m.group(1))
    return folders


def owner(path, folders):
    """The listed folder a path belongs to: the longest listed prefix."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def widget_free(folder):
    return any(folder == free or folder.startswith(free + "/") for free in WIDGET_FREE)


def source_files(root, folders):
    """Every source file once, under the folder that owns it (a listed
    sub-folder owns its files, though its parent's walk passes them too)."""
    for folder in folders:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("build"))
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.relpath(os.path.join(base, name), root)
                    if owner(path, folders) == folder:
                        yield path


def includes(root, path):
    """(line number, text) of every project include of a file."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = PROJECT_INCLUDE.match(line)
            if m:
                found.append((number, m.group(1)))
    return found


def widget_includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return [(n, line.strip()) for n, line in enumerate(f, 1) if WIDGETS_INCLUDE.match(line)]


def header_cycles(root, headers):
    """Each cycle once, as the list of headers along it."""
    graph = {}
    for header in headers:
        graph[header] = [inc for _, inc in includes(root, header) if inc in headers and inc != header]
    cycles = []
    seen_cycles = set()
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in graph[node]:
            if state.get(nxt) == "open":
                cycle = stack[stack.index(nxt):]
                key = frozenset(cycle)
                if key not in seen_cycles:
                    seen_cycles.add(key)
                    cycles.append(cycle + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    sys.setrecursionlimit(10000)
    for header in sorted(graph):
        if header not in state:
            visit(header)
    return cycles


def breaches_of(root):
    folders = listed_folders(root)
    rank = {folder: i for i, folder in enumerate(folders)}
    breaches = []
    files = list(source_files(root, folders))
    headers = {f for f in files if f.endswith(".h")}

    for path in files:
        mine = owner(path, folders)
        for number, included in includes(root, path):
            theirs = owner(included, folders)
            if theirs is not None and rank[theirs] > rank[mine]:
                breaches.append(f"{path}:{number}: includes {included}: {theirs} is listed after {mine}")
        if path.endswith(".h") and widget_free(mine):
            for number, line in widget_includes(root, path):
                breaches.append(f"{path}:{number}: {line}: {mine} keeps its headers free of Qt Widgets")

    for cycle in header_cycles(root, headers):
        breaches.append("header cycle: " + " -> ".join(cycle))

    return breaches, len(files), len(folders)


def self_test():
    """A tree with one breach of each kind, and a sound include beside each."""
    tree = {
        "CMakeLists.txt": "add_subdirectory(low)\nadd_subdirectory(high/early)\nadd_subdirectory(puzzle)\n"
                          "add_subdirectory(puzzle/cut)\nadd_subdirectory(high)\nadd_subdirectory(tests)\n",
        "low/A.h": '#include "low/B.h"\n',
        "low/B.h": '#include "low/A.h"\n',
        "low/C.cpp": '#include "high/D.h"\n#include "low/A.h"\n',
        "puzzle/P.h": "#include <QtWidgets/QWidget>\n",
        "puzzle/P.cpp": "#include <QtWidgets/QWidget>\n",
        "high/D.h": '#include "low/A.h"\n#include <QWidget>\n',
        # A listed sub-folder ranks by its own place, not its parent's.
        "high/early/E.cpp": '#include "puzzle/P.h"\n#include "low/A.h"\n',
        "high/F.cpp": '#include "high/early/E.h"\n',
        "high/early/E.h": "",
        # Sub-folders of a widget-free folder are widget-free, listed or not.
        "puzzle/cut/Q.h": "#include <QtWidgets/QWidget>\n",
        "puzzle/model/R.h": "#include <QWidget>\n",
        "tests/T.cpp": '#include "high/D.h"\n',
    }
    expected = [
        "low/C.cpp:1: includes high/D.h: high is listed after low",
        "puzzle/P.h:1: #include <QtWidgets/QWidget>: puzzle keeps its headers free of Qt Widgets",
        "high/early/E.cpp:1: includes puzzle/P.h: puzzle is listed after high/early",
        "puzzle/cut/Q.h:1: #include <QtWidgets/QWidget>: puzzle/cut keeps its headers free of Qt Widgets",
        "puzzle/model/R.h:1: #include <QWidget>: puzzle keeps its headers free of Qt Widgets",
        "header cycle: low/A.h -> low/B.h -> low/A.h",
    ]
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found, _, _ = breaches_of(root)
    if sorted(found) != sorted(expected):
        print("self-test: expected", *expected, "found", *found, sep="\n  ")
        return 1
    print("self-test: every kind of breach is found, and nothing else")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    breaches, files, folders = breaches_of(root)
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"{len(breaches)} breaches of the layout's floors")
        return 1
    print(f"layout floors hold: {files} files in {folders} folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
