#!/usr/bin/python3
"""tools/check-layers.py on a small tree of floors: a clean tree passes, and every way of reaching
past a floor (an include of a floor above, of a floor beside that is not linked, through a relative
path, of a Qt module the floor does not link, a link not below, the companion's SQL-only front
program reaching past its own links, the widgets linked below the windows) fails naming the
file."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layers.py"

# folder -> its CMakeLists.txt
FLOORS = {
    "lib/dbf": "terragest_library(dbf)\n",
    "lib/xls": "terragest_library(xls)\n",
    "src/platform": "terragest_library(platform PUBLIC_DEPS Qt6::Core)\n",
    "src/store": "terragest_library(store PUBLIC_DEPS Qt6::Core platform dbf)\n",
    "src/safety": "terragest_library(safety PUBLIC_DEPS store platform)\n",
    "src/reports": "# not safety: the floor below is not linked\n"
                   "terragest_library(reports PUBLIC_DEPS store)\n",
    "src/contracts": "terragest_library(contracts PUBLIC_DEPS reports store)\n",
    "src/app": "terragest_library(app PUBLIC_DEPS safety store)\n",
    # As the companion: its library of commands, and a front program linked with the data only.
    "src/admin": "file(GLOB sources *.cpp)\n"
                 'list(FILTER sources EXCLUDE REGEX "/(main|sqlcommand)\\\\.cpp$")\n'
                 "add_library(admin_sql STATIC sqlcommand.cpp sqlcommand.h)\n"
                 "target_link_libraries(admin_sql PUBLIC store)\n"
                 "add_library(admin_commands STATIC ${sources})\n"
                 "target_link_libraries(admin_commands PUBLIC app contracts admin_sql)\n"
                 "add_executable(terragest-admin main.cpp)\n"
                 "target_link_libraries(terragest-admin PRIVATE admin_sql)\n",
    "src/ui": "add_library(ui STATIC x.cpp)\n"
              "target_link_libraries(ui PUBLIC contracts Qt6::Widgets)\n",
}


def make_tree(root, extra_line=None, cmake_change=None):
    for folder, cmake in FLOORS.items():
        d = root / folder
        d.mkdir(parents=True)
        if cmake_change and cmake_change[0] == folder:
            cmake = cmake_change[1]
        (d / "CMakeLists.txt").write_text(cmake)
        name = pathlib.PurePosixPath(folder).name
        (d / (name + ".h")).write_text("#pragma once\n")
    # Allowed uses, one each: a floor below, QtCore where linked, widgets in the windows.
    (root / "src/store/store.cpp").write_text('#include "store/store.h"\n#include "dbf/dbf.h"\n'
                                              "#include <QString>\n#include <vector>\n")
    (root / "src/contracts/contracts.cpp").write_text('#include "reports/reports.h"\n'
                                                      '#include "platform/platform.h"\n')
    (root / "src/ui/ui.cpp").write_text('#include "contracts/contracts.h"\n#include <QWidget>\n')
    (root / "src/admin/sqlcommand.h").write_text('#pragma once\n#include "store/store.h"\n')
    (root / "src/admin/sqlcommand.cpp").write_text('#include "admin/sqlcommand.h"\n')
    (root / "src/admin/main.cpp").write_text('#include "admin/sqlcommand.h"\n#include <QString>\n')
    (root / "src/admin/commands.cpp").write_text('#include "admin/admin.h"\n#include "app/app.h"\n'
                                                 '#include "admin/sqlcommand.h"\n'
                                                 '#include "reports/reports.h"\n')
    if extra_line:
        path, line = extra_line
        with open(root / path, "a") as f:
            f.write(line + "\n")


def run(root):
    r = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


class CheckLayersTest(unittest.TestCase):
    def test_cleanTree_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            make_tree(pathlib.Path(tmp))
            code, out = run(tmp)
            self.assertEqual(code, 0, out)

    def test_eachWayPastAFloor_failsNamingTheFileAndLine(self):
        cases = [
            ("widgets in the data floor",
             dict(extra_line=("src/store/store.cpp", "#include <QWidget>")),
             "src/store/store.cpp:5: #include <QWidget>: src/store may not use QtWidgets"),
            ("widgets by module path",
             dict(extra_line=("src/store/store.cpp", "#include <QtWidgets/QDialog>")),
             "src/store may not use QtWidgets"),
            ("Qt in an engine", dict(extra_line=("lib/dbf/dbf.h", "#include <QString>")),
             "lib/dbf may not use QtCore"),
            ("a floor above",
             dict(extra_line=("src/store/store.cpp", '#include "contracts/contracts.h"')),
             "src/store may not use src/contracts (a floor above)"),
            ("a floor below that is not linked",
             dict(extra_line=("src/reports/reports.h", '#include "safety/safety.h"')),
             "src/reports may not use src/safety (a floor not linked)"),
            ("a relative path upwards",
             dict(extra_line=("src/store/store.h", '#include "../ui/ui.h"')),
             "src/store may not use src/ui"),
            ("a link to a floor above",
             dict(cmake_change=("src/store", "terragest_library(store PUBLIC_DEPS contracts)")),
             "src/store/CMakeLists.txt: links src/contracts, which is not below it"),
            ("the front program including a floor its library links",
             dict(extra_line=("src/admin/main.cpp", '#include "app/app.h"')),
             'src/admin/main.cpp:3: #include "app/app.h": terragest-admin may not use src/app'),
            ("the front program's library including documents",
             dict(extra_line=("src/admin/sqlcommand.cpp", '#include "reports/reports.h"')),
             "admin_sql may not use src/reports"),
            ("the front program including a command of the companion",
             dict(extra_line=("src/admin/main.cpp", '#include "admin/admin.h"')),
             "terragest-admin may not use admin_commands (not linked)"),
            ("widgets linked below the windows",
             dict(cmake_change=("src/store", "terragest_library(store PUBLIC_DEPS Qt6::Core "
                                              "Qt6::Widgets platform dbf)")),
             "src/store/CMakeLists.txt: links Qt6::Widgets, which only src/ui may link"),
            ("a link on the same floor",
             dict(cmake_change=("lib/dbf", "terragest_library(dbf PUBLIC_DEPS xls)")),
             "lib/dbf/CMakeLists.txt: links lib/xls, which is not below it"),
        ]
        for name, change, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                make_tree(pathlib.Path(tmp), **change)
                code, out = run(tmp)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C.UTF-8")
    unittest.main()
