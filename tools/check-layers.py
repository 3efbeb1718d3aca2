#!/usr/bin/env python3
"""Fails when a source file includes a header its layer may not use.

Every folder under src/ and lib/ is one floor of the program. What a floor may use is read from
its CMakeLists.txt: the project libraries and Qt modules it links, followed down their own links.
The floors are also ordered (below); a link that points at a floor above is an error by itself, so
the table can never grow a loop. Then every #include of every .h/.cpp under src/ and lib/ is
resolved to the floor or Qt module that holds it, and must be one the including floor may use.
A file a folder's CMakeLists.txt names in an add_executable() or add_library() of its own (the
SQL-only front program of src/admin) may use only what that target links. Only the windows floor
may link Qt Widgets or Qt Gui.

    python3 tools/check-layers.py            # the tree this script lives in
    python3 tools/check-layers.py --table    # also prints what each floor may use

Exit code 0 when every include is allowed, 1 with one line per offending include otherwise.
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys

# Lowest first. Folders on one line share a floor and may not use each other.
FLOORS = [
    ["lib/dbf", "lib/xls"],
    ["src/platform"],
    ["src/sql"],
    ["src/store", "models"],
    ["src/protocol"],
    ["src/safety"],
    ["src/reports"],
    ["src/contracts"],
    ["src/payments"],
    ["src/app"],
    ["src/admin", "src/backupd", "src/update"],
    ["src/ui"],
]

# The CMake target each folder builds, when it is not named after the folder.
TARGET_NAMES = {"src/admin": "admin_commands"}

# The floor of the windows: the only one that may link these Qt modules.
WINDOW_FLOOR = "src/ui"
WINDOW_MODULES = {"QtWidgets", "QtGui"}

# A Qt module a floor links, as CMake names it; the floor may include that module's headers.
QT_TARGET = re.compile(r"Qt6::(\w+)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
CMAKE_COMMENT = re.compile(r"#[^\n]*")
LINK_CALL = re.compile(r"\b(?:terragest_library|target_link_libraries)\s*\(([^)]*)\)")
TARGET_CALL = re.compile(r"\badd_(?:library|executable)\s*\(\s*([\w-]+)([^)]*)\)")
TARGET_LINKS = re.compile(r"\btarget_link_libraries\s*\(\s*([\w-]+)([^)]*)\)")


def folder_rank(root):
    rank = {}
    for level, folders in enumerate(FLOORS):
        for folder in folders:
            if (root / folder).is_dir():
                rank[folder] = level
    return rank


def direct_links(root, rank):
    """Project folders and Qt modules each folder's CMakeLists.txt links."""
    by_target = {TARGET_NAMES.get(f, pathlib.PurePosixPath(f).name): f for f in rank}
    links = {}
    for folder in rank:
        text = cmake_text(root, folder)
        calls = " ".join(LINK_CALL.findall(text))
        words = set(re.findall(r"[\w:-]+", calls))
        own = TARGET_NAMES.get(folder, pathlib.PurePosixPath(folder).name)
        uses = {by_target[w] for w in words if w in by_target and w != own}
        qt = {"Qt" + m for w in words for m in QT_TARGET.findall(w)}
        links[folder] = (uses, qt)
    return links


def allowed_table(links):
    """Each folder with everything it reaches through its links."""
    table = {}

    def reach(folder, path):
        if folder in table:
            return table[folder]
        uses, qt = links[folder]
        folders, modules = set(uses), set(qt)
        for used in uses:
            if used in path:
                raise SystemExit("layers: link loop " + " -> ".join(path + [used]))
            more_folders, more_modules = reach(used, path + [used])
            folders |= more_folders
            modules |= more_modules
        table[folder] = (folders, modules)
        return table[folder]

    for folder in links:
        reach(folder, [folder])
    return table


def qt_headers():
    """Header name -> Qt module, from the installed Qt headers."""
    tool = shutil.which("qtpaths6") or shutil.which("qmake6")
    if not tool:
        raise SystemExit("layers: qtpaths6 not found (Debian package qt6-base-dev-tools)")
    query = [tool, "--query", "QT_INSTALL_HEADERS"] if "qtpaths" in tool else [tool, "-query",
                                                                                 "QT_INSTALL_HEADERS"]
    base = pathlib.Path(subprocess.run(query, capture_output=True, text=True,
                                       check=True).stdout.strip())
    modules = {}
    for module_dir in sorted(base.glob("Qt*")):
        for header in module_dir.iterdir():
            # A class header such as <QWidget> may exist in one module only; QtCore wins a tie.
            modules.setdefault(header.name, module_dir.name)
            modules[module_dir.name + "/" + header.name] = module_dir.name
    return modules


def owner(root, path, rank):
    """The folder of `rank` that holds `path`, or None."""
    try:
        rel = path.resolve().relative_to(root.resolve()).as_posix()
    except ValueError:
        return None
    for folder in rank:
        if rel == folder or rel.startswith(folder + "/"):
            return folder
    return None


def included_file(root, source, quote, name):
    """The file an include names, or None when it is not in the tree."""
    candidates = []
    if quote == '"':
        candidates.append(source.parent / name)
    candidates += [root / "src" / name, root / "lib" / name, root / name]
    for candidate in candidates:
        if candidate.is_file():
            return candidate.resolve()
    return None


def resolve(root, source, quote, name, rank):
    """The project folder an include names, or None when it is not one of ours."""
    found = included_file(root, source, quote, name)
    return owner(root, found, rank) if found else None


def cmake_text(root, folder):
    return CMAKE_COMMENT.sub("", (root / folder / "CMakeLists.txt").read_text())


def own_targets(root, folder, rank, table):
    """The targets of a folder that name their files, each with the files it names and what it
    may use: {file relative to the folder: (target, folders, Qt modules, own targets it reaches)},
    and the own targets the folder's library reaches (None stands for that library). A file no
    such target names belongs to the folder's library and uses the floor's table."""
    text = cmake_text(root, folder)
    by_target = {TARGET_NAMES.get(f, pathlib.PurePosixPath(f).name): f for f in rank}
    files, links = {}, {}
    for name, args in TARGET_CALL.findall(text):
        files[name] = [w for w in args.split() if w.endswith((".cpp", ".h")) and "$" not in w]
    for name, args in TARGET_LINKS.findall(text):
        links.setdefault(name, set()).update(re.findall(r"[\w:-]+", args))

    def reach(target, path):
        folders, qt, targets = set(), set(), {target if files.get(target) else None}
        for word in links.get(target, ()):
            qt.update("Qt" + m for m in QT_TARGET.findall(word))
            if word in files and word not in path:
                if not files[word]:  # the folder's own library under another name
                    folders |= table[folder][0] | {folder}
                    qt |= table[folder][1]
                    targets.add(None)
                    continue
                more = reach(word, path + [word])
                folders |= more[0]
                qt |= more[1]
                targets |= more[2]
            elif word in by_target:
                used = by_target[word]
                folders |= table[used][0] | {used}
                qt |= table[used][1]
                if used == folder:
                    targets.add(None)
        return folders, qt, targets

    named, main = {}, {None}
    for target, listed in files.items():
        folders, qt, targets = reach(target, [target])
        if not listed:
            main |= targets
        for f in listed:
            named[f] = (target, folders, qt, targets)
    return named, main


def check(root, table, rank, modules):
    problems = []
    for folder in rank:
        named, main = own_targets(root, folder, rank, table)
        owner_of = {f: t for f, (t, *_) in named.items()}
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            rel = source.relative_to(root / folder).as_posix()
            if rel in named:
                who, folders, qt, targets = named[rel]
                folders = folders - {folder}
            else:
                who, (folders, qt), targets = folder, table[folder], main
            text = source.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                quote, name = match.groups()
                line = text.count("\n", 0, match.start()) + 1
                close = ">" if quote == "<" else '"'
                where = f"{source.relative_to(root)}:{line}: #include {quote}{name}{close}"
                used = resolve(root, source, quote, name, rank)
                if used == folder:
                    header = included_file(root, source, quote, name)
                    target = owner_of.get(header.relative_to(root / folder).as_posix())
                    if target not in targets:
                        library = TARGET_NAMES.get(folder, pathlib.PurePosixPath(folder).name)
                        problems.append(f"{where}: {who} may not use {target or library} "
                                        "(not linked)")
                    continue
                if used is not None and used not in folders:
                    why = "a floor above" if rank[used] >= rank[folder] else "a floor not linked"
                    problems.append(f"{where}: {who} may not use {used} ({why})")
                    continue
                module = modules.get(name)
                if used is None and module and module not in qt:
                    problems.append(f"{where}: {who} may not use {module} (not linked)")
    return problems


def check_links(links, rank):
    problems = []
    windows = rank.get(WINDOW_FLOOR, len(FLOORS))
    for folder, (uses, qt) in links.items():
        for used in sorted(uses):
            if rank[used] >= rank[folder]:
                problems.append(f"{folder}/CMakeLists.txt: links {used}, which is not below it")
        if rank[folder] < windows:
            for module in sorted(qt & WINDOW_MODULES):
                problems.append(f"{folder}/CMakeLists.txt: links Qt6::{module[2:]}, which only "
                                f"{WINDOW_FLOOR} may link")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--table", action="store_true", help="print what each floor may use")
    args = parser.parse_args()
    root = args.root
    rank = folder_rank(root)
    links = direct_links(root, rank)
    problems = check_links(links, rank)
    if problems:  # a link that climbs may also close a loop: say which before anything else
        print("\n".join(problems))
        return 1
    table = allowed_table(links)
    if args.table:
        for folder in sorted(rank, key=lambda f: (rank[f], f)):
            folders, qt = table[folder]
            uses = sorted(folders, key=lambda f: (-rank[f], f)) + sorted(qt)
            print(f"{folder:14} {' '.join(uses) or '-'}")
    problems += check(root, table, rank, qt_headers())
    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} include(s) or link(s) break the floors", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
