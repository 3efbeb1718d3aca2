#!/usr/bin/python3
"""docs/architecture.md against the code: every numbered start-up step is marked in the code with
its number and no marked step is missing from the list, and the report map names every entry of
the reports menu and every report of `terragest-admin report`."""

import pathlib
import re
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
DOC = (ROOT / "docs" / "architecture.md").read_text(encoding="utf-8")


def section(title):
    start = DOC.index("## " + title + "\n")
    end = DOC.find("\n## ", start + 1)
    return DOC[start:end if end >= 0 else len(DOC)]


def marked_steps(text):
    """Step numbers named by "// Step N.", "// Steps A to B." or "..., else step N." comments."""
    steps = set()
    for comment in re.findall(r"//\s*(Steps? \d[^\n]*)", text):
        for first, last in re.findall(r"(\d+)(?: to (\d+))?", comment):
            steps.update(range(int(first), int(last or first) + 1))
    return steps


class ArchitectureMapsTest(unittest.TestCase):
    def test_startUpSteps_listedAndMarkedAlike(self):
        listed = [int(n) for n in re.findall(r"^(\d+)\. ", section("Start-up steps"), re.M)]
        self.assertEqual(listed, list(range(1, len(listed) + 1)), "the list is numbered 1, 2, ...")
        code = "".join((ROOT / p).read_text(encoding="utf-8")
                       for p in ("src/app/startupsequence.cpp", "src/ui/main.cpp"))
        self.assertEqual(marked_steps(code), set(listed))

    def test_reportMap_namesEveryMenuEntryAndAdminReport(self):
        table = section("Report map")
        menu = (ROOT / "src/app/mainmenu.cpp").read_text(encoding="utf-8")
        entries = re.findall(r'Menu::Reports, Kind::Hook, "(\w+)",\s*"([^"]+)"', menu)
        self.assertGreater(len(entries), 10)
        for name, caption in entries:
            self.assertIn(f'"{caption}" (`{name}`)', table)
        admin = (ROOT / "src/admin/reportcommand.cpp").read_text(encoding="utf-8")
        reports = re.findall(r'^\s*\{"([a-z0-9-]+)",\s*$', admin, re.M)
        self.assertGreater(len(reports), 10)
        for name in reports:
            self.assertIn(f"| `{name}` |", table)


if __name__ == "__main__":
    unittest.main()
