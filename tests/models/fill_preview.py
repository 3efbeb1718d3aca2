#!/usr/bin/python3
"""Fills delivered models with a few sample records the way the report engine does (a copy of the
marker row inserted at the marker row per record, markers replaced, the marker row deleted at the
end), through LibreOffice, and prints them to PDF and PNG for a visual check.

    /usr/bin/python3 tests/models/fill_preview.py OUT_DIR [MODEL.xls ...]

Without model names, every model of models/ is printed empty and the sample-filled ones filled.
"""

import glob
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "models", "src"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import calc_writer  # noqa: E402
import sample_records  # noqa: E402


def cell_text(cell):
    return cell.getString().strip()


def used_area(sheet):
    cur = sheet.createCursor()
    cur.gotoEndOfUsedArea(False)
    addr = cur.getRangeAddress()
    return addr.EndRow, addr.EndColumn


def replace_text(sheet, marker, value):
    last_row, last_col = used_area(sheet)
    for r in range(last_row + 1):
        for c in range(last_col + 1):
            cell = sheet.getCellByPosition(c, r)
            if cell.getFormula().startswith("="):
                continue
            text = cell.getString().strip()
            p = text.upper().find(marker.upper())
            if p >= 0:
                cell.setString(text[:p] + value + text[p + len(marker):])


def replace_number(sheet, marker, value):
    last_row, last_col = used_area(sheet)
    for r in range(last_row + 1):
        for c in range(last_col + 1):
            cell = sheet.getCellByPosition(c, r)
            if cell.getString().strip().upper() == marker.upper():
                cell.setValue(value)


def fill_list(doc, sheet, records, zero="-"):
    last_row, last_col = used_area(sheet)
    marker = None
    for r in range(last_row + 1):
        for c in range(last_col + 1):
            cell = sheet.getCellByPosition(c, r)
            if cell.getString().strip().upper() == "#DBF":
                cell.setString("")
                marker = r
    if marker is None:
        return
    idx = sheet.RangeAddress.Sheet
    for n, rec in enumerate(records, 1):
        sheet.Rows.insertByIndex(marker, 1)
        src = sheet.getCellRangeByPosition(0, marker + 1, last_col, marker + 1).RangeAddress
        dst = sheet.getCellByPosition(0, marker).CellAddress
        sheet.copyRange(dst, src)
        # The engine copies the row height with the row.
        # (LibreOffice would give it the height of the row above.)
        new_row = sheet.Rows.getByIndex(marker)
        new_row.OptimalHeight = False
        new_row.Height = sheet.Rows.getByIndex(marker + 1).Height
        up = {k.upper(): v for k, v in rec.items()}
        for c in range(last_col + 1):
            cell = sheet.getCellByPosition(c, marker)
            t = cell_text(cell).upper()
            if t == "%NRCRT":
                cell.setValue(n)
            elif t.startswith("#") and t[1:] in up:
                v = up[t[1:]]
                if isinstance(v, str):
                    cell.setString(v)
                elif v:
                    cell.setValue(v)
                elif isinstance(zero, str):
                    cell.setString(zero)
                else:
                    cell.setValue(zero)
        marker += 1
    sheet.Rows.removeByIndex(marker, 1)
    del idx


def to_png(pdf, out_dir):
    base = os.path.splitext(pdf)[0]
    subprocess.run(["pdftoppm", "-r", "70", "-png", pdf, base], check=True)
    return sorted(glob.glob(base + "*.png"))


def main(argv):
    out = os.path.abspath(argv[1])
    os.makedirs(out, exist_ok=True)
    wanted = argv[2:] or sorted(os.path.basename(p) for p in glob.glob(os.path.join(ROOT, "models", "*.xls*")))
    with calc_writer.Office() as office:
        for name in wanted:
            # A copy: LibreOffice leaves a lock file beside what it opens.
            path = os.path.join(out, name)
            shutil.copyfile(os.path.join(ROOT, "models", name), path)
            stem = os.path.splitext(name)[0]
            doc = office.open(path)
            try:
                calc_writer.store(doc, os.path.join(out, stem + "_empty.pdf"))
            finally:
                doc.close(True)
            print(stem, "empty:", to_png(os.path.join(out, stem + "_empty.pdf"), out))
            sample = sample_records.SAMPLES.get(stem)
            if not sample:
                continue
            doc = office.open(path)
            try:
                sheet = doc.Sheets.getByIndex(0)
                for k, v in sample.get("text", {}).items():
                    replace_text(sheet, k, v)
                for k, v in sample.get("numbers", {}).items():
                    replace_number(sheet, k, v)
                for col, w in sample.get("hide_columns", []):
                    sheet.Columns.getByIndex(col).IsVisible = bool(w)
                fill_list(doc, sheet, sample["records"], sample.get("zero", "-"))
                if sample.get("after"):
                    sample["after"](sheet)
                doc.calculateAll()
                calc_writer.store(doc, os.path.join(out, stem + "_filled.xls"))
                calc_writer.store(doc, os.path.join(out, stem + "_filled.pdf"))
            finally:
                doc.close(True)
            print(stem, "filled:", to_png(os.path.join(out, stem + "_filled.pdf"), out))


if __name__ == "__main__":
    main(sys.argv)
