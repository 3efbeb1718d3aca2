#!/usr/bin/python3
"""Checks the delivered models in LibreOffice (headless, own profile): every model loads with the
sheets it should have; filled the way the report engine fills it (two records inserted at the
marker row, the marker row deleted), every total covers exactly the data rows; and the models'
own formulas compute what the reports rely on (the rent list's tax and net, the gross of the
payments summary, the VAT split of the dispatch note and invoice, the surface difference, the
agency total without the column number of row 6).

    /usr/bin/python3 tests/models/check_models_lo.py [--model NAME] [MODELS_DIR [FILLER]]

FILLER is models_fill_with_engine (tests/models/fill): when given, every list model is also filled
by our own spreadsheet library, and LibreOffice must load the result and find the totals right.
--model NAME checks that one model only, in a LibreOffice of its own (the test suite runs one
model per test, side by side); a NAME without expectations is a fault.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "models", "src"))
sys.path.insert(0, HERE)

import calc_writer  # noqa: E402
from expectations import MODELS  # noqa: E402
from fill_preview import fill_list  # noqa: E402

faults = []


def expect(model, what, got, want, tol=1e-6):
    ok = (abs(got - want) <= tol) if isinstance(want, (int, float)) and isinstance(
        got, (int, float)) else got == want
    if not ok:
        faults.append("%s: %s = %r, expected %r" % (model, what, got, want))


def num(sheet, a):
    return sheet.getCellRangeByName(a).getValue()


def text(sheet, a):
    return sheet.getCellRangeByName(a).getString()


def put(sheet, a, v):
    c = sheet.getCellRangeByName(a)
    if isinstance(v, str):
        c.setString(v)
    else:
        c.setValue(v)


def check_loads(office, models_dir, name, exp):
    try:
        doc = office.open(os.path.join(models_dir, name))
    except Exception as e:
        faults.append("%s: does not load: %s" % (name, e))
        return
    try:
        names = list(doc.Sheets.ElementNames)
        if exp.get("sheets") and names != exp["sheets"]:
            faults.append("%s: sheets %r" % (name, names))
        if name.lower().endswith(".xlsx") or not exp.get("totals") or exp.get("no_dbf"):
            return
        # Two records, every field 1.25: a total over a filled column must be 2.5.
        sheet = doc.Sheets.getByIndex(exp.get("list_sheet", 0))
        L = exp["list_row"]
        fields = {}
        for c in range(60 if name != "Cen1.xls" else 70):
            t = sheet.getCellByPosition(c, L - 1).getString().strip().upper()
            if t.startswith("#") and t != "#DBF":
                fields[t[1:]] = 1.25
        filled_cols = {c for c in range(70)
                       if not sheet.getCellByPosition(c, L - 1).getFormula().startswith("=")
                       and sheet.getCellByPosition(c, L - 1).getString().strip().startswith("#")}
        fill_list(doc, sheet, [fields, fields])
        doc.calculateAll()
        for a in exp["totals"]:
            col = a.rstrip("0123456789")
            r = int(a[len(col):])
            c = 0
            for ch in col:
                c = c * 26 + ord(ch) - 64
            if c - 1 not in filled_cols:
                continue
            # The total row moved down by one: two rows in, the marker row out.
            expect(name, "total %s%d after two records" % (col, r + 1),
                   num(sheet, "%s%d" % (col, r + 1)), 2.5)
    finally:
        doc.close(True)


def total_cells(exp):
    for a in exp["totals"]:
        col = a.rstrip("0123456789")
        c = 0
        for ch in col:
            c = c * 26 + ord(ch) - 64
        yield col, c - 1, int(a[len(col):])


def check_engine_fill(office, models_dir, filler, out_dir, name, exp):
    """Our library fills three records (every field 1.25); LibreOffice recalculates the result."""
    if name.lower().endswith(".xlsx") or not exp.get("totals") or exp.get("no_dbf"):
        return
    model = os.path.join(models_dir, name)
    doc = office.open(model)
    try:
        sheet = doc.Sheets.getByIndex(0)
        L = exp["list_row"]
        filled_cols = {c for c in range(70)
                       if not sheet.getCellByPosition(c, L - 1).getFormula().startswith("=")
                       and sheet.getCellByPosition(c, L - 1).getString().strip().startswith("#")}
        numbered = sheet.getCellByPosition(0, L - 1).getString().strip() == "%NRCRT"
    finally:
        doc.close(True)
    result = os.path.join(out_dir, name)
    run = subprocess.run([filler, model, result, "3"], capture_output=True, text=True)
    if run.returncode != 0:
        faults.append("%s: our engine could not fill it: %s" % (name, run.stderr.strip()))
        return
    try:
        doc = office.open(result)
    except Exception as e:
        faults.append("%s: LibreOffice cannot load the file our engine filled: %s" % (name, e))
        return
    try:
        doc.calculateAll()
        sheet = doc.Sheets.getByIndex(0)
        if numbered:
            expect(name, "A%d of the engine-filled list" % (L + 2),
                   sheet.getCellByPosition(0, L + 1).getValue(), 3)
        for col, c, r in total_cells(exp):
            if c in filled_cols:
                expect(name, "engine-filled total %s%d" % (col, r + 2),
                       num(sheet, "%s%d" % (col, r + 2)), 3.75)
    finally:
        doc.close(True)


def check_engine_fill_xlsx(office, models_dir, filler, out_dir):
    """The statistics workbook filled by our library on its second sheet loads in LibreOffice with
    one numbered row per record and the first sheet untouched."""
    model = os.path.join(models_dir, "STATISTICA.xlsx")
    result = os.path.join(out_dir, "STATISTICA.xlsx")
    run = subprocess.run([filler, model, result, "3", "2"], capture_output=True, text=True)
    if run.returncode != 0:
        faults.append("STATISTICA.xlsx: our engine could not fill it: %s" % run.stderr.strip())
        return
    try:
        doc = office.open(result)
    except Exception as e:
        faults.append("STATISTICA.xlsx: LibreOffice cannot load the filled file: %s" % e)
        return
    try:
        s = doc.Sheets.getByName("Cap2-Arenda")
        for r in (7, 8, 9):
            expect("STATISTICA.xlsx", "A%d" % r, num(s, "A%d" % r), r - 6)
            expect("STATISTICA.xlsx", "F%d" % r, num(s, "F%d" % r), 1.25)
        expect("STATISTICA.xlsx", "A10", text(s, "A10"), "")
        expect("STATISTICA.xlsx", "head D4", text(s, "D4"), "Număr Contract Arenda")
        cap1 = doc.Sheets.getByName("Cap1-Pret teren agricol")
        expect("STATISTICA.xlsx", "Cap1 A4", text(cap1, "A4"), "Nr. Rd.")
    finally:
        doc.close(True)


def with_model(office, models_dir, name, fn):
    doc = office.open(os.path.join(models_dir, name))
    try:
        fn(doc)
    finally:
        doc.close(True)


def rent_list(doc):
    s = doc.Sheets.getByIndex(0)
    for a, v in (("S1", 60), ("S2", 10), ("S3", 27600), ("S4", 5.5)):
        put(s, a, v)
    # 3 ha at 800 kg/ha, grain at 0.90 lei: 2400 kg.
    for a, v in (("F10", "KG/HA"), ("G10", 0.9), ("H10", 2400)):
        put(s, a, v)
    doc.calculateAll()
    for a, want in (("I10", 1296), ("J10", 130), ("K10", 0), ("M10", 2030), ("L10", 2256)):
        expect("BordPLC.xls", a, num(s, a), want)
    # 50000 lei gross, above 12 minimum wages: health contribution 1518, net 45482.
    for a, v in (("F10", "LEI"), ("G10", 1), ("H10", 50000)):
        put(s, a, v)
    doc.calculateAll()
    for a, want in (("I10", 30000), ("J10", 3000), ("K10", 1518), ("M10", 45482)):
        expect("BordPLC.xls", a, num(s, a), want)
    expect("BordPLC.xls", "L10", text(s, "L10"), "-")


def payments_summary(doc):
    s = doc.Sheets.getByIndex(0)
    put(s, "H7", 838.75)
    put(s, "I7", 500)
    doc.calculateAll()
    expect("CENPLATI.xls", "G7", num(s, "G7"), 1000)
    expect("CENPLATI.xls", "J7", num(s, "J7"), 338.75)


def surface_check(doc):
    s = doc.Sheets.getByIndex(0)
    put(s, "H5", 5)
    put(s, "I5", 4.5)
    doc.calculateAll()
    expect("CHECKSUP.xls", "J5", num(s, "J5"), 0.5)


def dispatch_note(doc):
    # The report writes every value as text.
    aviz = doc.Sheets.getByName("Aviz")
    fac = doc.Sheets.getByName("Factura")
    for s, total in ((aviz, "F13"), (fac, "G14")):
        put(s, "D11", "2")
        put(s, total, "109.00")
        put(s, "B11", "Arenda 2025 - GRAU")
    doc.calculateAll()
    expect("Aviz.xls", "Aviz F11", num(aviz, "F11"), 100)
    expect("Aviz.xls", "Aviz E11", num(aviz, "E11"), 50)
    expect("Aviz.xls", "Aviz lower copy F33", num(aviz, "F33"), 100)
    expect("Aviz.xls", "Aviz lower copy B33", text(aviz, "B33"), "Arenda 2025 - GRAU")
    expect("Aviz.xls", "Factura F11", num(fac, "F11"), 100)
    expect("Aviz.xls", "Factura G11 (VAT)", num(fac, "G11"), 9)
    # A price that does not divide evenly: the value is cut, not rounded, to whole bani.
    put(aviz, "F13", "100")
    doc.calculateAll()
    expect("Aviz.xls", "Aviz F11 of 100 with VAT", num(aviz, "F11"), 91.74)


def agency_table(doc):
    s = doc.Sheets.getByIndex(0)
    fill_list(doc, s, [{"SUPRAF": 2.0}, {"SUPRAF": 1.5}])
    doc.calculateAll()
    expect("APIA.xls", "M9 (total without the column number)", num(s, "M9"), 3.5)


def agency_table_empty(doc):
    s = doc.Sheets.getByIndex(0)
    fill_list(doc, s, [])
    doc.calculateAll()
    expect("APIA.xls", "M7 of an empty list", num(s, "M7"), 0)


def block_report(doc):
    s = doc.Sheets.getByIndex(0)
    s.Rows.insertByIndex(7, 1)  # one more contract row, as the report copies row 8
    src = s.getCellRangeByName("A9:N9").RangeAddress
    s.copyRange(s.getCellRangeByName("A8").CellAddress, src)
    put(s, "M7", 118)  # block numbers as numbers
    put(s, "N7", 224)
    for a in ("L8", "L9", "M8", "M9", "N8"):
        put(s, a, 1.25)
    doc.calculateAll()
    expect("CENBLOC.xls", "L10", num(s, "L10"), 2.5)
    expect("CENBLOC.xls", "M10", num(s, "M10"), 2.5)
    expect("CENBLOC.xls", "N10", num(s, "N10"), 1.25)


def fill_block(sheet, records):
    """The dual engine's fill: the first marker row left, (records - 1) copies of it inserted at
    it, the marker row kept as the first data row."""
    used = sheet.createCursor()
    used.gotoEndOfUsedArea(False)
    last_row, last_col = used.RangeAddress.EndRow, used.RangeAddress.EndColumn
    marker = next(r for r in range(last_row + 1) for c in range(last_col + 1)
                  if sheet.getCellByPosition(c, r).getString().strip().upper() == "#DBF")
    for c in range(last_col + 1):
        if sheet.getCellByPosition(c, marker).getString().strip().upper() == "#DBF":
            sheet.getCellByPosition(c, marker).setString("")
    for _ in range(len(records) - 1):
        sheet.Rows.insertByIndex(marker, 1)
        src = sheet.getCellRangeByPosition(0, marker + 1, last_col, marker + 1).RangeAddress
        sheet.copyRange(sheet.getCellByPosition(0, marker).CellAddress, src)
    for i, rec in enumerate(records):
        for c in range(last_col + 1):
            cell = sheet.getCellByPosition(c, marker + i)
            t = cell.getString().strip().upper()
            if t.startswith("#") and t[1:] in rec:
                cell.setValue(rec[t[1:]])


def product_blocks(doc):
    s = doc.Sheets.getByIndex(0)
    # A second six-row block, as the report copies rows 4-9 to row 10.
    s.Rows.insertByIndex(9, 6)
    s.copyRange(s.getCellRangeByName("A10").CellAddress,
                s.getCellRangeByName("A4:I9").RangeAddress)
    fill_block(s, [{"CANT": 2.0, "VALOARE": 20.0}, {"CANT": 3.0, "VALOARE": 30.0}])
    fill_block(s, [{"CANT": 7.0, "VALOARE": 70.0}])
    doc.calculateAll()
    expect("BORDPLATI.xls", "first block G9", num(s, "G9"), 5)
    expect("BORDPLATI.xls", "first block H9", num(s, "H9"), 50)
    expect("BORDPLATI.xls", "second block G15", num(s, "G15"), 7)
    expect("BORDPLATI.xls", "second block H15", num(s, "H15"), 70)
    expect("BORDPLATI.xls", "second block head", text(s, "A11"), "PRODUSUL:")


def situation(doc):
    s = doc.Sheets.getByIndex(0)
    fill_list(doc, s, [{"DEPLATA": 1000.0, "PLATA": 0.0, "BRUT": 1000.0},
                       {"DEPLATA": 0.0, "PLATA": 400.0, "BRUT": 400.0}], zero=0.0)
    doc.calculateAll()
    expect("SITPLATI.xls", "K10", num(s, "K10"), 1000)
    expect("SITPLATI.xls", "L10", num(s, "L10"), 400)
    expect("SITPLATI.xls", "L11 (rest)", num(s, "L11"), 600)


# The models' own formulas, checked beside the fill.
FORMULA_CHECKS = (("BordPLC.xls", rent_list), ("CENPLATI.xls", payments_summary),
                  ("CHECKSUP.xls", surface_check), ("Aviz.xls", dispatch_note),
                  ("APIA.xls", agency_table), ("APIA.xls", agency_table_empty),
                  ("CENBLOC.xls", block_report), ("SITPLATI.xls", situation),
                  ("BORDPLATI.xls", product_blocks))


def main(argv):
    argv = list(argv)
    only = None
    if len(argv) > 2 and argv[1] == "--model":
        only = argv[2]
        del argv[1:3]
        if only not in MODELS:
            print("FAIL %s: no expectations in tests/models/expectations.py" % only)
            return 1
    source_dir = argv[1] if len(argv) > 1 else os.path.join(ROOT, "models")
    filler = argv[2] if len(argv) > 2 else None
    chosen = {only: MODELS[only]} if only else MODELS
    out_dir = tempfile.mkdtemp(prefix="models-filled-")
    # LibreOffice leaves lock files beside what it opens: work on copies, never in the tree.
    models_dir = tempfile.mkdtemp(prefix="models-copy-")
    for name in chosen:
        shutil.copyfile(os.path.join(source_dir, name), os.path.join(models_dir, name))
    with calc_writer.Office() as office:
        for name, exp in sorted(chosen.items()):
            check_loads(office, models_dir, name, exp)
            if filler:
                check_engine_fill(office, models_dir, filler, out_dir, name, exp)
        if filler and "STATISTICA.xlsx" in chosen:
            check_engine_fill_xlsx(office, models_dir, filler, out_dir)
        for name, fn in FORMULA_CHECKS:
            if name in chosen:
                with_model(office, models_dir, name, fn)
    shutil.rmtree(out_dir, ignore_errors=True)
    shutil.rmtree(models_dir, ignore_errors=True)
    for f in faults:
        print("FAIL " + f)
    print("%s: %d fault(s)" % ("FAILED" if faults else "ok", len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
