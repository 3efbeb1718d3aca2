#!/usr/bin/python3
"""Prints the first sheet of a workbook as JSON rows of cell values.

read_workbook.py FILE            -- as python3-xlrd reads it (stored values)
read_workbook.py FILE PROFILE    -- as LibreOffice computes it: converted to CSV headless with
                                    its own profile folder, formulas recalculated on load
"""
import csv
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testkit"))
import soffice  # noqa: E402


def with_xlrd(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    return [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]


def with_libreoffice(path, profile):
    os.makedirs(profile, exist_ok=True)
    out = tempfile.mkdtemp(dir=profile)
    done = soffice.run(["--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false",
                        "--outdir", out, path], os.path.join(profile, "office"))
    if done.returncode:
        sys.exit(f"soffice failed (exit {done.returncode}): {done.stderr.decode(errors='replace')}")
    name = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".csv")
    rows = []
    with open(name, newline="", encoding="utf-8") as f:
        for row in csv.reader(f):
            cells = []
            for cell in row:
                try:
                    cells.append(float(cell))
                except ValueError:
                    cells.append(cell)
            rows.append(cells)
    return rows


if __name__ == "__main__":
    rows = with_libreoffice(sys.argv[1], sys.argv[2]) if len(sys.argv) > 2 else with_xlrd(sys.argv[1])
    json.dump(rows, sys.stdout)
