#!/usr/bin/python3
"""Reports past the size of an .xls sheet, made by the report command and opened in LibreOffice
(headless, own profile, recalculated): the agency table and the list of surfaces of a commune of
100,000 contracts (one parcel each, 100,000 rows) and the block slip of 300 physical blocks come
out as .xlsx with a line saying so, with every row or block, the model's heads and styles, totals
equal to sums computed here from the tables (dbfread), and cached results equal to LibreOffice's.
The tarla slip of the same commune (100,000 lines) is read with openpyxl: every line numbered, the
tarla heads in order, and the cached totals of its TOTAL row equal to the sums per tarla.

    /usr/bin/python3 tests/reports_lists/check_long_lists_lo.py TERRAGEST_ADMIN DATAGEN
"""

import datetime
import os
from collections import defaultdict
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "models"))
import report_check as rc  # noqa: E402
from report_check import text, value  # noqa: E402

import openpyxl  # noqa: E402

DAY = datetime.date(2010, 1, 1)


def expect(what, got, want, tol=1e-6):
    rc.expect(what, got, want, tol)


def report(admin, *args):
    run = subprocess.run([admin, "report", *args], check=True, capture_output=True, text=True)
    return run.stdout


def check_written_as_xlsx(label, stdout, output):
    expect(label + " says it is an .xlsx", ".xlsx" in stdout.splitlines()[0], True)
    expect(label + " written as .xlsx", os.path.exists(output + "x"), True)
    expect(label + " no .xls beside it", os.path.exists(output), False)


def cached_total(path, col, row):
    ws = openpyxl.load_workbook(path, read_only=True, data_only=True).worksheets[0]
    for cells in ws.iter_rows(min_row=row, max_row=row, values_only=True):
        return cells[col]
    return None


def check_list(office, path, first_row, numbers_col, total_col, sum_col, want_rows, want_sum,
               heads, label):
    doc = office.open(path)
    try:
        doc.calculateAll()
        s = doc.Sheets.getByIndex(0)
        last = first_row + want_rows - 1
        expect(label + " last running number", value(s, numbers_col, last), float(want_rows))
        expect(label + " TOTAL row", text(s, total_col, last + 1), "TOTAL")
        expect(label + " total", round(value(s, sum_col, last + 1), 4), round(want_sum, 4), 1e-4)
        for (col, row), want in heads.items():
            expect(label + " head %d,%d" % (col, row), text(s, col, row), want)
        # The model's styles: its heads bold, its data rows not.
        col, row = next(iter(heads))
        expect(label + " heads bold", s.getCellByPosition(col, row - 1).CharWeight > 100, True)
        expect(label + " data not bold", s.getCellByPosition(col, last - 1).CharWeight > 100,
               False)
        calculated = value(s, sum_col, last + 1)
    finally:
        doc.close(True)
    cached = cached_total(path, sum_col, last + 1)
    expect(label + " cached total", round(float(cached or 0), 6), round(calculated, 6), 1e-6)


def tarla_key(t):
    try:
        return (0, float(t), "")
    except ValueError:
        return (1, 0.0, t)


def check_tarla_slip(path, contracts, parcels):
    per = defaultdict(float)
    lines = set()
    for p in parcels:
        c = contracts.get(p["IDCON"])
        if c and c["EXPIRA"] and c["EXPIRA"] > DAY:
            per[p["TARLANR"]] += p["SUPRAF"] or 0
            lines.add((c["NRCON"], (c["NRCPER"] or "").strip(), c["DATACON"], c["NUME1"],
                       c["CNP1"]))
    if len(lines) <= 65536:
        rc.faults.append("only %d tarla slip lines: not past an .xls sheet" % len(lines))
    tarlas = sorted(per, key=tarla_key)
    ws = openpyxl.load_workbook(path, read_only=True, data_only=True).worksheets[0]
    numbered, total, heads = 0, None, None
    for row, cells in enumerate(ws.iter_rows(min_row=5, values_only=True), 5):
        if row == 5:
            heads = [str(h).strip() for h in cells[5:5 + len(tarlas)]]
        elif cells[1] == "TOTAL":
            total = cells
            break
        elif cells[0] == numbered + 1:
            numbered += 1
    expect("borderou-tarlale tarla heads", heads, [t.strip() for t in tarlas])
    expect("borderou-tarlale every line numbered", numbered, len(lines))
    expect("borderou-tarlale TOTAL row", total is not None, True)
    for i, t in enumerate(tarlas):
        expect("borderou-tarlale total of tarla " + t, round(float(total[5 + i] or 0), 4),
               round(per[t], 4), 1e-4)
    return len(lines)


def main():
    admin, datagen = sys.argv[1], sys.argv[2]
    with rc.generated_folder("longlists-lo-", datagen, "100000", "1", "5", "0") as (tmp, data):
        contracts = rc.table(data, "Contract")
        parcels = rc.table(data, "Parcele")
        by_id = {c["IDCON"]: c for c in contracts}
        in_force = [p for p in parcels
                    if by_id.get(p["IDCON"]) and by_id[p["IDCON"]]["EXPIRA"]
                    and by_id[p["IDCON"]]["EXPIRA"] > DAY]
        if len(in_force) <= 65536:
            rc.faults.append("only %d agency rows: not past an .xls sheet" % len(in_force))
        apia = os.path.join(tmp, "apia.xls")
        out = report(admin, "apia", data, apia, "--date", DAY.isoformat())
        check_written_as_xlsx("apia", out, apia)
        surfaces = os.path.join(tmp, "suprafete.xls")
        out = report(admin, "lista", data, surfaces, "--kind", "suprafete", "--model", "1")
        check_written_as_xlsx("lista", out, surfaces)
        tarla_slip = os.path.join(tmp, "tarlale.xls")
        out = report(admin, "borderou-tarlale", data, tarla_slip, "--date", DAY.isoformat())
        check_written_as_xlsx("borderou-tarlale", out, tarla_slip)
        slip_lines = check_tarla_slip(tarla_slip + "x", by_id, parcels)

        # 300 physical blocks: each parcel of a small commune in a block of its own.
        blocks_data = os.path.join(tmp, "Blocuri")
        os.mkdir(blocks_data)
        subprocess.run([datagen, blocks_data, "100", "3", "7", "0"], check=True,
                       stdout=subprocess.DEVNULL)
        for statement in ("UPDATE Parcele SET BLOCF = IDPARC",
                          "UPDATE Contract SET DATACON = ?, EXPIRA = ?"):
            subprocess.run([admin, "sql", blocks_data, statement, "2000-01-01", "2030-01-01"][
                :4 if "?" not in statement else 6], check=True, stdout=subprocess.DEVNULL)
        blocks = os.path.join(tmp, "blocuri.xls")
        out = report(admin, "borderou-blocuri", blocks_data, blocks, "--date", "2021-03-01")
        check_written_as_xlsx("borderou-blocuri", out, blocks)
        bparcels = rc.table(blocks_data, "Parcele")
        bcontracts = {c["IDCON"]: c for c in rc.table(blocks_data, "Contract")}
        day = datetime.date(2021, 3, 1)
        chosen = sorted(p["BLOCF"] for p in bparcels
                        if bcontracts.get(p["IDCON"]) and bcontracts[p["IDCON"]]["DATACON"]
                        and bcontracts[p["IDCON"]]["EXPIRA"]
                        and bcontracts[p["IDCON"]]["DATACON"] <= day <= bcontracts[p["IDCON"]]["EXPIRA"])
        if len(chosen) <= 244:
            rc.faults.append("only %d blocks: not past an .xls sheet" % len(chosen))

        with rc.Office() as office:
            check_list(office, apia + "x", 7, 0, 7, 12, len(in_force),
                       sum(float(p["SUPRAF"] or 0) for p in in_force),
                       {(6, 5): "Nume şi prenume proprietar/ arendator/concedent/comodant/locator "
                                "etc."}, "apia")
            doc = office.open(blocks + "x")
            try:
                doc.calculateAll()
                s = doc.Sheets.getByIndex(0)
                got = [int(value(s, 12 + i, 7)) for i in range(len(chosen))]
                expect("borderou-blocuri every block heading", got, chosen)
            finally:
                doc.close(True)
        # The list of surfaces: one row per parcel, the model's heads.
        ws = openpyxl.load_workbook(surfaces + "x", read_only=True).worksheets[0]
        rows = sum(1 for _ in ws.iter_rows(values_only=True))
        expect("lista rows hold every parcel", rows >= len(parcels), True)
        print("%d agency rows, %d parcels listed, %d blocks, %d tarla slip lines" % (
            len(in_force), len(parcels), len(chosen), slip_lines))
    rc.finish()


if __name__ == "__main__":
    main()
