#!/usr/bin/python3
"""The agency table and the statistics return, made by the report command on a generated data
folder, opened in LibreOffice (headless, own profile, recalculated) and compared cell by cell
with figures computed here from the dBASE tables read by dbfread.

    /usr/bin/python3 tests/reports_lists/check_reports_lo.py TERRAGEST_ADMIN DATAGEN [PREVIEW_DIR]

PREVIEW_DIR, when given, receives a PDF of each result for a look at the pages.
"""

import datetime
import os
import sys
from collections import OrderedDict, defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import report_check as rc  # noqa: E402
from report_check import expect, text, value  # noqa: E402

DAY = datetime.date(2025, 6, 1)
YEAR = 2024


def apia_rows(contracts, parcels):
    by_id = {c["IDCON"]: c for c in contracts}
    rows = []
    for p in parcels:
        c = by_id.get(p["IDCON"])
        if c and c["EXPIRA"] and c["EXPIRA"] > DAY:
            rows.append((p, c))
    return rows


def check_apia(office, path, rows, by_parcel, preview):
    doc = rc.opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    n = len(rows)
    # Column A numbers the rows; the total row follows them.
    expect("apia rows", text(s, 0, 7 + n - 1), str(n))
    expect("apia TOTAL", text(s, 7, 7 + n), "TOTAL")
    expect("apia M total", round(value(s, 12, 7 + n), 4),
           round(sum(float(p["SUPRAF"] or 0) for p, _ in rows), 4))
    if not by_parcel:
        want = sorted(((c["DATAINREG"] or datetime.date.min), c["NRINREG"], c["NRIPER"])
                      for _, c in rows)
        got_numbers = [value(s, 2, 7 + i) for i in range(n)]
        # Details only on a contract's first row: the shown numbers are the distinct contracts,
        # in registration order.
        shown = [g for g in got_numbers if g]
        firsts = [w[1] for i, w in enumerate(want) if i == 0 or w != want[i - 1]]
        expect("apia contracts shown once, in order", shown, [float(x) for x in firsts])
    else:
        sums = OrderedDict()
        for p, _ in sorted(rows, key=lambda pc: pc[0]["APARCNR"] or 0):
            sums[p["APARCNR"] or 0] = sums.get(p["APARCNR"] or 0, 0) + float(p["SUPRAF"] or 0)
        got = {}
        for i in range(n):
            t = text(s, 14, 7 + i)
            if t:
                k = value(s, 10, 7 + i)
                got[int(k)] = round(value(s, 14, 7 + i), 4)
        expect("apia per-parcel totals", got, {k: round(v, 4) for k, v in sums.items()})
        expect("apia total heading", text(s, 14, 5), "Total parcela A.P.I.A.")
    doc.close(True)


def statistics_rows(contracts, parcels, county):
    first, last = datetime.date(YEAR, 1, 1), datetime.date(YEAR, 12, 31)
    by_id = {c["IDCON"]: c for c in contracts}
    step = defaultdict(float)
    for p in parcels:
        c = by_id.get(p["IDCON"])
        if not c or c["TIPCON"] != "ARENDA" or not c["DATAINREG"] or not c["EXPIRA"]:
            continue
        if c["DATAINREG"] > last or c["EXPIRA"] < first:
            continue
        key = (p["LOCALIT"], c["NRCON"], c["DATAINREG"], c["EXPIRA"], p["CATEG"],
               float(c["VALOARE"] or 0), c["TIPPLATA"])
        step[key] += float(p["SUPRAF"] or 0)
    out = defaultdict(float)
    for (loc, nr, d0, d1, categ, val, kind), surf in step.items():
        per = d0.strftime("%d.%m.%Y") + " - " + d1.strftime("%d.%m.%Y")
        redev = ("%.15g" % val) + ("" if kind == "LEI" else " " + kind)
        out[(loc, int(nr), per, redev, 1 if categ == "Teren arabil" else 2)] += round(surf, 4)
    rows = [(k, round(v, 4)) for k, v in out.items() if round(v, 4) >= 1]
    rows.sort(key=lambda kv: (kv[0][0], kv[0][1], kv[0][4]))
    return rows


def check_statistics(office, path, rows, county, preview):
    doc = rc.opened(office, path, preview)
    expect("statistics sheets", list(doc.Sheets.ElementNames),
           ["Cap1-Pret teren agricol", "Cap2-Arenda"])
    s = doc.Sheets.getByIndex(1)
    got = []
    for i in range(len(rows)):
        r = 7 + i
        got.append(((text(s, 2, r), int(value(s, 3, r)), text(s, 4, r), text(s, 7, r),
                     int(value(s, 6, r))), round(value(s, 5, r), 4)))
        expect("statistics running number row %d" % r, value(s, 0, r), float(i + 1))
        expect("statistics county row %d" % r, text(s, 1, r), county)
    expect("statistics row after the last", text(s, 1, 7 + len(rows)), "")
    # Same rows; in the order of locality, contract number and category code.
    expect("statistics rows", sorted(got), sorted(rows))
    expect("statistics order", [(k[0], k[1], k[4]) for k, _ in got],
           [(k[0], k[1], k[4]) for k, _ in rows])
    doc.close(True)


def main():
    admin, datagen = sys.argv[1], sys.argv[2]
    preview = sys.argv[3] if len(sys.argv) > 3 else None
    with rc.generated_folder("reports-lo-", datagen, "400", "3", "7") as (tmp, data):
        with open(os.path.join(data, "Terragest.set"), "w", encoding="cp1250") as f:
            f.write("[CONST]\r\nCOMUNA=LUNCA\r\nJUDET=23\r\n")
        county = "IASI"
        contracts, parcels = rc.table(data, "Contract"), rc.table(data, "Parcele")
        apia = os.path.join(tmp, "apia.xls")
        apia_parcel = os.path.join(tmp, "apia_parcele.xls")
        stat = os.path.join(tmp, "statistica.xlsx")
        rc.report(admin, "apia", data, apia, "--date", DAY.isoformat())
        rc.report(admin, "apia", data, apia_parcel, "--date", DAY.isoformat(), "--by-parcel",
                  "--details")
        rc.report(admin, "statistica", data, stat, "--year", str(YEAR))
        rows = apia_rows(contracts, parcels)
        if not rows:
            rc.faults.append("the generated folder has no contract in force")
        stat_rows = statistics_rows(contracts, parcels, county)
        if not stat_rows:
            rc.faults.append("the generated folder has no lease of %d" % YEAR)
        with rc.Office() as office:
            check_apia(office, apia, rows, False, preview)
            check_apia(office, apia_parcel, rows, True, preview)
            check_statistics(office, stat, stat_rows, county, preview)
        print("%d agency rows, %d statistics rows" % (len(rows), len(stat_rows)))
    rc.finish()


if __name__ == "__main__":
    main()
