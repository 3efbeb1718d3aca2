#!/usr/bin/python3
"""The results cached in the workbooks we write, as a reader that does not recalculate sees them
(python3-xlrd for .xls, openpyxl with data_only for .xlsx), equal what LibreOffice calculates
when it recalculates the same file, cell for cell over every formula cell of every sheet: for
every delivered model filled by our library and for every report the report command makes on a
generated data folder.

    /usr/bin/python3 tests/models/check_cached_lo.py MODELS_DIR FILLER TERRAGEST_ADMIN DATAGEN

FILLER is models_fill_with_engine (tests/models/fill).
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import report_check as rc  # noqa: E402

import openpyxl  # noqa: E402
import xlrd  # noqa: E402

# LibreOffice's com.sun.star.table.CellContentType.FORMULA
FORMULA = "FORMULA"


def cached(path):
    """{(sheet index, row, col): ("n", number) | ("s", text) | ("b", bool) | ("e", None)} of
    every cell as stored, rows and columns from 0."""
    out = {}
    if path.lower().endswith(".xlsx"):
        book = openpyxl.load_workbook(path, data_only=True)
        for si, ws in enumerate(book.worksheets):
            for row in ws.iter_rows():
                for c in row:
                    v = c.value
                    key = (si, c.row - 1, c.column - 1)
                    if v is None:
                        out[key] = ("s", "")
                    elif isinstance(v, bool):
                        out[key] = ("b", v)
                    elif isinstance(v, (int, float)):
                        out[key] = ("n", float(v))
                    elif isinstance(v, str) and c.data_type == "e":
                        out[key] = ("e", None)
                    else:
                        out[key] = ("s", str(v))
        return out
    book = xlrd.open_workbook(path)
    for si in range(book.nsheets):
        sh = book.sheet_by_index(si)
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    out[(si, r, c)] = ("s", "")
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    out[(si, r, c)] = ("s", cell.value)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    out[(si, r, c)] = ("b", bool(cell.value))
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    out[(si, r, c)] = ("e", None)
                else:
                    out[(si, r, c)] = ("n", float(cell.value))
    return out


def calculated(office, path):
    """The formula cells of every sheet as LibreOffice recalculates them, in the same form."""
    doc = office.open(path)
    out = {}
    try:
        doc.calculateAll()
        for si in range(doc.Sheets.Count):
            sheet = doc.Sheets.getByIndex(si)
            cursor = sheet.createCursor()
            cursor.gotoEndOfUsedArea(False)
            last_row, last_col = cursor.RangeAddress.EndRow, cursor.RangeAddress.EndColumn
            for r in range(last_row + 1):
                for c in range(last_col + 1):
                    cell = sheet.getCellByPosition(c, r)
                    if cell.Type.value != FORMULA:
                        continue
                    if cell.getError() != 0:
                        out[(si, r, c)] = ("e", None)
                    elif cell.FormulaResultType2 == 2:  # com.sun.star.sheet.FormulaResult.STRING
                        out[(si, r, c)] = ("s", cell.getString())
                    else:
                        out[(si, r, c)] = ("n", cell.getValue())
    finally:
        doc.close(True)
    return out


def same(a, b):
    if a[0] == "b":
        a = ("n", 1.0 if a[1] else 0.0)
    if b[0] == "b":
        b = ("n", 1.0 if b[1] else 0.0)
    if a[0] != b[0]:
        return False
    if a[0] == "n":
        return abs(a[1] - b[1]) <= 1e-9 * max(1.0, abs(b[1]))
    return a[1] == b[1]


def compare(office, path, label, counts):
    stored = cached(path)
    theirs = calculated(office, path)
    counts[label] = len(theirs)
    for key, want in sorted(theirs.items()):
        got = stored.get(key, ("s", ""))
        if not same(got, want):
            si, r, c = key
            rc.faults.append("%s: sheet %d %s%d holds %r, LibreOffice calculates %r"
                             % (label, si + 1, xlrd.colname(c), r + 1, got, want))


def main():
    models_dir, filler, admin, datagen = sys.argv[1:5]
    counts = {}
    work = tempfile.mkdtemp(prefix="cached-")
    try:
        # LibreOffice leaves lock files beside what it opens: work on copies, never in the tree.
        files = []
        for model in sorted(glob.glob(os.path.join(models_dir, "*.xls*"))):
            name = os.path.basename(model)
            result = os.path.join(work, "filled-" + name)
            sheet = ["2"] if name == "STATISTICA.xlsx" else []
            run = subprocess.run([filler, model, result, "3", *sheet], capture_output=True,
                                 text=True)
            if run.returncode == 0:
                files.append((result, "model " + name))
            elif "no #DBF marker" not in run.stderr:
                rc.faults.append("%s: not filled: %s" % (name, run.stderr.strip()))
            else:
                # A model without a list is saved by our library as it is.
                untouched = os.path.join(work, "saved-" + name)
                subprocess.run([filler, model, untouched, "0"], check=True)
                files.append((untouched, "model " + name))
        data = os.path.join(work, "Data")
        os.mkdir(data)
        subprocess.run([datagen, data, "150", "3", "11", "12"], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(data, "Terragest.set"), "w", encoding="cp1250") as f:
            f.write("[CONST]\r\nCOMUNA=LUNCA\r\nJUDET=23\r\n")
        contracts = rc.table(data, "Contract")
        parcels = rc.table(data, "Parcele")
        lessee = sorted({c["NUME2"] for c in contracts})[0]
        locality = sorted({p["LOCALIT"] for p in parcels})[0]
        day, year = "2021-03-01", "2020"
        reports = [
            ("lista-contracte-1", "lista", "--kind", "contracte", "--model", "1"),
            ("lista-contracte-2", "lista", "--kind", "contracte", "--model", "2"),
            ("lista-contracte-3", "lista", "--kind", "contracte", "--model", "3"),
            ("lista-suprafete-1", "lista", "--kind", "suprafete", "--model", "1"),
            ("apia", "apia", "--date", day),
            ("apia-parcele", "apia", "--date", day, "--by-parcel", "--details"),
            ("borderou-plati", "borderou-plati", "--year", year),
            ("borderou-produse", "borderou-produse", "--year", year, "--lessee", lessee),
            ("centralizator-plati", "centralizator-plati", "--year", year),
            ("d112", "d112", "--from", year + "-01-01", "--to", year + "-12-31"),
            ("curtea-de-conturi", "curtea-de-conturi", "--from", "2020-01-01", "--to", day),
            ("centralizator-parcele", "centralizator-parcele", "--date", day),
            ("borderou-tarlale", "borderou-tarlale", "--date", day),
            ("borderou-blocuri", "borderou-blocuri", "--date", day, "--locality", locality),
            ("centralizator-arendatori", "centralizator-arendatori", "--date", day),
        ]
        for label, name, *options in reports:
            out = os.path.join(work, label + ".xls")
            rc.report(admin, name, data, out, *options)
            files.append((out, "report " + label))
        stat = os.path.join(work, "statistica.xlsx")
        rc.report(admin, "statistica", data, stat, "--year", year)
        files.append((stat, "report statistica"))
        with rc.Office() as office:
            for path, label in files:
                compare(office, path, label, counts)
        # The comparison must have met formulas: the payment list's columns and totals at least.
        for label in ("report borderou-plati", "report centralizator-plati", "model BordPLC.xls"):
            if counts.get(label, 0) < 5:
                rc.faults.append("%s: only %d formula cells met" % (label, counts.get(label, 0)))
        print("formula cells compared: %d in %d workbooks" % (sum(counts.values()), len(counts)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    rc.finish()


if __name__ == "__main__":
    main()
