#!/usr/bin/python3
""""Fisa arendator" opened in LibreOffice (headless, recalculated): one lessor made of three
contracts of a generated commune; its totals, computed by LibreOffice from the model's formulas,
against sums of the tables read by dbfread.

    /usr/bin/python3 check_statement_lo.py TERRAGEST_ADMIN TERRAGEST_DATAGEN [PREVIEW_DIR]
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import report_check as rc  # noqa: E402

CNP = "2660606226702"
IDS = (4, 17, 23)


def main():
    admin, datagen = sys.argv[1], sys.argv[2]
    preview = sys.argv[3] if len(sys.argv) > 3 else None
    with rc.generated_folder("statement-lo-", datagen, "60", "3", "5", "3") as (tmp, data):
        subprocess.run([admin, "sql", data,
                        "UPDATE Contract SET CNP1 = ? WHERE IDCON IN (%s)" % ",".join(
                            str(i) for i in IDS), CNP], check=True, stdout=subprocess.DEVNULL)
        out = os.path.join(tmp, "fisa.xls")
        rc.report(admin, "fisa-arendator", data, out, "--cnp", CNP)

        contracts = [c for c in rc.table(data, "Contract") if c["CNP1"].strip() == CNP]
        ids = {int(c["IDCON"]) for c in contracts}
        rc.expect("contracts of the lessor", ids, set(IDS))
        parcels = [p for p in rc.table(data, "Parcele") if int(p["IDCON"]) in ids]
        rows = [p for p in rc.table(data, "Plati2") if int(p["IDCON"]) in ids]
        cents = lambda x: int(round(float(x or 0) * 100))  # noqa: E731
        due = sum(cents(r["DEPLATA"]) for r in rows)
        paid = sum(cents(r["PLATA"]) for r in rows)
        gross = sum(max(int(float(r["BUC"] or 0) * float(r["PRETU"] or 0) + 0.5) * 100,
                        cents(r["DEPLATA"])) for r in rows if cents(r["DEPLATA"]) != 0)
        groups = {(int(r["ANAFERENT"]), int(r["IDCON"])) for r in rows}

        with rc.Office() as office:
            doc = rc.opened(office, out, preview)
            try:
                rc.expect("sheets", list(doc.Sheets.ElementNames), ["Contracte", "Sume"])
                first = doc.Sheets.getByIndex(0)
                total_row = 10 + len(parcels)
                rc.expect("TOTAL label of the parcels", rc.text(first, 6, total_row), "TOTAL")
                rc.expect("total surface", rc.value(first, 7, total_row),
                          sum(float(p["SUPRAF"] or 0) for p in parcels), 1e-6)
                rc.expect("lessor's code", rc.text(first, 2, 5), CNP)
                sums = doc.Sheets.getByIndex(1)
                total_row = 5 + len(groups)
                rc.expect("TOTAL label of the amounts", rc.text(sums, 1, total_row), "TOTAL")
                for col, what, want in ((2, "gross", gross), (3, "withheld", gross - due),
                                        (4, "due", due), (5, "paid", paid),
                                        (6, "remainder", due - paid)):
                    rc.expect("total " + what, int(round(rc.value(sums, col, total_row) * 100)),
                              want)
            finally:
                doc.close(True)
    rc.finish()


if __name__ == "__main__":
    main()
