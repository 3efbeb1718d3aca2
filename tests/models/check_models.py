#!/usr/bin/python3
"""Checks every delivered model of models/ with python3-xlrd, a reader no one here wrote:
its sheets, its markers in their cells, and that every total range that reaches the list row
starts above it (the report inserts its rows at the list row, so only such a range grows).

    /usr/bin/python3 tests/models/check_models.py [MODELS_DIR]

Exits non-zero and names every fault found.
"""

import os
import struct
import sys
import zipfile

import xlrd
from xlrd import compdoc

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from expectations import MODELS  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def addr(r, c):
    s, n = "", c + 1
    while n:
        n, rem = divmod(n - 1, 26)
        s = chr(65 + rem) + s
    return "%s%d" % (s, r + 1)


def parse_addr(a):
    letters = a.rstrip("0123456789")
    c = 0
    for ch in letters:
        c = c * 26 + ord(ch) - 64
    return int(a[len(letters):]) - 1, c - 1


# ------------------------------------------------------------------------------ BIFF8 formulas
# Token sizes (first byte included) of the tokens a model may hold; areas and references are
# decoded, everything else skipped.
_FIXED = {0x01: 5, 0x02: 5, 0x1C: 2, 0x1D: 2, 0x1E: 3, 0x1F: 9, 0x21: 3, 0x22: 4, 0x23: 5,
          0x24: 5, 0x25: 9, 0x26: 7, 0x27: 7, 0x29: 3, 0x2A: 5, 0x2B: 9, 0x2C: 5, 0x2D: 9,
          0x39: 7, 0x3A: 7, 0x3B: 11, 0x3C: 7, 0x3D: 11}


def _tokens(rgce, base_row, base_col):
    """Yields ("area", r0, r1, c0, c1) / ("ref", r, c) / ("exp", r, c), rows and columns 0-based;
    relative RefN/AreaN tokens are resolved against (base_row, base_col)."""
    i = 0
    while i < len(rgce):
        t = rgce[i]
        base = t & 0x1F | (0x20 if t >= 0x20 else 0)
        if t < 0x20:
            base = t
        else:
            base = 0x20 | (t & 0x1F)
        if 0x03 <= t <= 0x16:
            i += 1
            continue
        if t == 0x17:  # tStr
            cch, flags = rgce[i + 1], rgce[i + 2]
            i += 3 + cch * (2 if flags & 1 else 1)
            continue
        if t == 0x19:  # tAttr
            kind = rgce[i + 1]
            if kind & 0x04:  # choose
                n = struct.unpack_from("<H", rgce, i + 2)[0]
                i += 4 + 2 * (n + 1)
            else:
                i += 4
            continue
        if t == 0x18:
            raise ValueError("extended token")
        size = _FIXED.get(base)
        if size is None:
            raise ValueError("unknown token 0x%02X" % t)
        if base == 0x01:
            r, c = struct.unpack_from("<HH", rgce, i + 1)
            yield ("exp", r, c)
        elif base in (0x24, 0x2C):
            r, c = struct.unpack_from("<HH", rgce, i + 1)
            rr, cc = _resolve(base == 0x2C, r, c, base_row, base_col)
            yield ("ref", rr, cc)
        elif base in (0x25, 0x2D):
            r0, r1, c0, c1 = struct.unpack_from("<HHHH", rgce, i + 1)
            a0, b0 = _resolve(base == 0x2D, r0, c0, base_row, base_col)
            a1, b1 = _resolve(base == 0x2D, r1, c1, base_row, base_col)
            yield ("area", a0, a1, b0, b1)
        i += size


def _resolve(relative_form, r, c, base_row, base_col):
    col = c & 0x3FFF
    if relative_form:
        if c & 0x8000:  # row relative: signed offset
            r = (base_row + (r if r < 0x8000 else r - 0x10000)) % 65536
        if c & 0x4000:
            off = col & 0xFF
            col = (base_col + (off if off < 0x80 else off - 0x100)) % 256
    return r, col


def biff_formulas(path):
    """{sheet index: {(row, col): [tokens]}} from the Workbook stream, shared formulas expanded."""
    with open(path, "rb") as f:
        data = f.read()
    stream = compdoc.CompDoc(data, logfile=open(os.devnull, "w")).get_named_stream("Workbook")
    pos, sheet, out = 0, -1, {}
    shared = {}  # (sheet, first row, first col) -> (r0, r1, c0, c1, rgce)
    pending = []  # (sheet, row, col, exp row, exp col)
    while pos + 4 <= len(stream):
        sid, size = struct.unpack_from("<HH", stream, pos)
        body = stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if sid == 0x0809 and struct.unpack_from("<H", body, 2)[0] == 0x0010:
            sheet += 1
            out[sheet] = {}
        elif sid == 0x0006 and sheet >= 0:
            row, col = struct.unpack_from("<HH", body, 0)
            cce = struct.unpack_from("<H", body, 20)[0]
            rgce = body[22:22 + cce]
            toks = list(_tokens(rgce, row, col))
            if toks and toks[0][0] == "exp":
                pending.append((sheet, row, col, toks[0][1], toks[0][2]))
            else:
                out[sheet][(row, col)] = toks
        elif sid == 0x04BC and sheet >= 0:
            r0, r1, c0, c1 = struct.unpack_from("<HHBB", body, 0)
            cce = struct.unpack_from("<H", body, 8)[0]
            shared[(sheet, r0, c0)] = (r0, r1, c0, c1, body[10:10 + cce])
    for sh, row, col, er, ec in pending:
        rgce = shared[(sh, er, ec)][4]
        out[sh][(row, col)] = list(_tokens(rgce, row, col))
    return out


# ------------------------------------------------------------------------------ checks


def cell_value(sheet, a):
    r, c = parse_addr(a)
    if r >= sheet.nrows or c >= sheet.ncols:
        return ""
    return sheet.cell_value(r, c)


def all_texts(sheet):
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            v = sheet.cell_value(r, c)
            if isinstance(v, str) and v:
                yield r, c, v


def check_model(path, exp):
    faults = []
    name = os.path.basename(path)
    is_xlsx = name.lower().endswith(".xlsx")
    book = xlrd.open_workbook(path, formatting_info=not is_xlsx)
    names = book.sheet_names()
    if exp.get("sheets") and names != exp["sheets"]:
        faults.append("sheets %r, expected %r" % (names, exp["sheets"]))
    list_sheet_index = exp.get("list_sheet", 0)
    sheet = book.sheet_by_index(list_sheet_index)

    for a, want in exp.get("cells", {}).items():
        got = cell_value(sheet, a)
        if isinstance(want, str) and isinstance(got, str):
            ok = got == want
        else:
            ok = got == want
        if not ok:
            faults.append("%s: %r, expected %r" % (a, got, want))

    for want in exp.get("texts", []):
        for idx in range(book.nsheets):
            if name.startswith("Aviz") or idx == list_sheet_index:
                sh = book.sheet_by_index(idx)
                if not any(want in v for _, _, v in all_texts(sh)):
                    faults.append("sheet %r: text %r missing" % (sh.name, want))

    # The marker row: the last row holding "#DBF" (the engine takes the last one), with "#DBF"
    # as the rightmost cell of its row.
    dbf = [(r, c) for r, c, v in all_texts(sheet) if v.strip().upper() == "#DBF"]
    list_row = exp.get("list_row")
    if exp.get("no_dbf"):
        if dbf:
            faults.append("unexpected #DBF at %s" % addr(*dbf[0]))
    else:
        if not dbf:
            faults.append("no #DBF marker")
        else:
            r, c = dbf[-1]
            if list_row is not None and r != list_row - 1:
                faults.append("#DBF in row %d, expected row %d" % (r + 1, list_row))
            list_row = r + 1
            right = [cc for cc in range(c + 1, sheet.ncols) if sheet.cell_value(r, cc) != ""]
            if right:
                faults.append("cells right of #DBF in its row: %s" % addr(r, right[0]))
            if len(dbf) > 1:
                faults.append("more than one #DBF: %s" % [addr(*x) for x in dbf])
    if exp.get("row_markers") and list_row:
        got = [sheet.cell_value(list_row - 1, c) for c in range(len(exp["row_markers"]))]
        if got != exp["row_markers"]:
            faults.append("marker row %r, expected %r" % (got, exp["row_markers"]))

    for rng in exp.get("merged", []):
        a, b = rng.split(":")
        r0, c0 = parse_addr(a)
        r1, c1 = parse_addr(b)
        if (r0, r1 + 1, c0, c1 + 1) not in sheet.merged_cells:
            faults.append("%s is not merged" % rng)

    if exp.get("column_a_clean") and list_row:
        for r in range(list_row - 1):
            v = sheet.cell_value(r, 0) if r < sheet.nrows else ""
            text = ("%g" % v) if isinstance(v, float) else str(v)
            if "1" in text:
                faults.append("A%d %r holds a 1 above the data rows" % (r + 1, v))
        if list_row < sheet.nrows and str(sheet.cell_value(list_row, 0)).strip():
            faults.append("A%d below the marker row is not empty" % (list_row + 1))

    # Long lists repeat their column heads on every printed page: the rows just above the list.
    if not is_xlsx and list_row and exp.get("titles", True):
        titles = [n for n in book.name_obj_list
                  if n.name == "Print_Titles" and n.scope == list_sheet_index]
        rows = [ref.coords[2:4] for n in titles for ref in n.result.value] if titles else []
        if not any(hi == list_row - 1 for lo, hi in rows):
            faults.append("no repeated head rows ending above row %d (%r)" % (list_row, rows))

    if not is_xlsx and list_row:
        formulas = biff_formulas(path).get(list_sheet_index, {})
        L = list_row - 1
        for (r, c), toks in sorted(formulas.items()):
            for t in toks:
                if t[0] == "area" and t[1] <= L <= t[2] and t[1] >= L and r > L:
                    faults.append("%s: range %s:%s starts at the list row and will not grow"
                                  % (addr(r, c), addr(t[1], t[3]), addr(t[2], t[4])))
        for a in exp.get("totals", []):
            r, c = parse_addr(a)
            toks = formulas.get((r, c))
            if toks is None:
                faults.append("%s is not a formula" % a)
                continue
            if not any(t[0] == "area" and t[1] < L == t[2] and t[3] == c for t in toks):
                faults.append("%s: no range of its column from above row %d down to it"
                              % (a, list_row))
        if exp.get("totals_anywhere"):
            totals = [rc for rc, toks in formulas.items() if rc[0] > L and any(
                t[0] == "area" and t[1] < L == t[2] for t in toks)]
            if len(totals) < exp["totals_anywhere"]:
                faults.append("no total reaching the marker row")
    return faults


def check_against_source(path, module_name):
    """The committed file must be what its description in models/src says (a description edited
    without regenerating the file shows up here): sheet names, every fixed value, merged ranges."""
    sys.path.insert(0, os.path.join(ROOT, "models", "src"))
    import importlib
    wb = importlib.import_module(module_name).MODEL
    faults = []
    is_xlsx = path.lower().endswith(".xlsx")
    book = xlrd.open_workbook(path, formatting_info=not is_xlsx)
    if book.sheet_names() != [sh.name for sh in wb.sheets]:
        return ["sheets differ from models/src/%s.py" % module_name]
    for idx, sh in enumerate(wb.sheets):
        sheet = book.sheet_by_index(idx)
        for (r, c), (value, _) in sorted(sh.cells.items()):
            if value is None or (isinstance(value, str) and value.startswith("=")):
                continue
            got = sheet.cell_value(r, c) if r < sheet.nrows and c < sheet.ncols else ""
            if got != value:
                faults.append("%s!%s is %r, models/src/%s.py says %r"
                              % (sh.name, addr(r, c), got, module_name, value))
        if not is_xlsx:
            want = set()
            for rng in sh.merges:
                a, b = rng.split(":")
                r0, c0 = parse_addr(a)
                r1, c1 = parse_addr(b)
                want.add((r0, r1 + 1, c0, c1 + 1))
            if want != set(sheet.merged_cells):
                faults.append("%s: merged ranges differ from models/src/%s.py"
                              % (sh.name, module_name))
    return faults


def main(argv):
    models_dir = argv[1] if len(argv) > 1 else os.path.join(ROOT, "models")
    present = sorted(f for f in os.listdir(models_dir) if f.lower().endswith((".xls", ".xlsx")))
    failed = False
    for name in sorted(set(MODELS) | set(present)):
        path = os.path.join(models_dir, name)
        if name not in MODELS:
            print("FAIL %s: a model file no check knows" % name)
            failed = True
            continue
        if not os.path.exists(path):
            print("FAIL %s: missing" % name)
            failed = True
            continue
        try:
            faults = check_model(path, MODELS[name])
            if os.path.realpath(models_dir) == os.path.realpath(os.path.join(ROOT, "models")):
                faults += check_against_source(path, os.path.splitext(name)[0].lower())
        except Exception as e:  # an unreadable file is a fault like any other
            faults = ["cannot be read: %s" % e]
        for f in faults:
            print("FAIL %s: %s" % (name, f))
        if not faults:
            print("ok   %s" % name)
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
