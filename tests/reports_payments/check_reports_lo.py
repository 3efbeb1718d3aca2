#!/usr/bin/python3
"""Every payment, contract and parcel report made by the report command on a generated data
folder, opened in LibreOffice (headless, own profile, recalculated), with its totals compared
with sums computed here from the dBASE tables read by dbfread.

    /usr/bin/python3 tests/reports_payments/check_reports_lo.py TERRAGEST_ADMIN DATAGEN [PREVIEW]

PREVIEW, when given, receives a PDF of each result for a look at the pages.
"""

import datetime
import math
import os
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import report_check as rc  # noqa: E402
from report_check import opened, text, value  # noqa: E402

DAY = datetime.date(2021, 3, 1)
YEAR = 2020
BASE, TAX, WAGE, CASS = 60.0, 10.0, 2300.0, 5.5


def expect(what, got, want, tol=0.006):
    rc.expect(what, got, want, tol)


def find_row(sheet, col, word, start=1, stop=2000):
    for r in range(start, stop):
        if text(sheet, col, r) == word:
            return r
    rc.faults.append("no %r in column %d" % (word, col))
    return start


def half_up(x):
    return math.floor(x + 0.5)


def net_of(gross):
    base = BASE / 100 * gross
    tax = half_up(TAX / 100 * base)
    c = WAGE * 12 * CASS / 100 if base >= WAGE * 12 else 0
    return half_up(gross - tax - c)


def due_figures(gross):
    """Gross, base, tax and contribution withheld from an amount due of gross, in bani."""
    base = BASE * gross / 100
    tax = half_up(TAX * base / 100)
    c = WAGE * 12 * CASS / 100 if base >= WAGE * 12 else 0
    return [round(gross * 100), round(base * 100), round(tax * 100), round(c * 100)]


def share(figure, part, whole):
    return (2 * figure * part + whole) // (2 * whole)


def check_d112(office, path, contracts, payments, preview):
    """Every payment declares its share of its year's amount due (gross = BUC x PRETU, withheld
    as the amount-due rules say), the year's payments adding up to it; a lessor's row is the sum
    of its payments' shares. Lessors paid beyond what is due (worked back from the net) are only
    counted."""
    by_id = {c["IDCON"]: c for c in contracts}
    first, last = datetime.date(YEAR, 1, 1), datetime.date(YEAR, 12, 31)
    years = defaultdict(lambda: ([], []))
    for p in payments:
        c = by_id.get(p["IDCON"])
        if not c or c["TIPCON"] != "ARENDA":
            continue
        dues, paid = years[(p["IDCON"], p["ANAFERENT"])]
        if p["DEPLATA"] > 0:
            dues.append(p)
        if p["PLATA"]:
            paid.append(p)
    declared = defaultdict(lambda: [0, 0, 0, 0, 0])
    unbacked = set()
    for (idcon, _), (dues, paid) in years.items():
        c = by_id[idcon]
        key = (c["NUME1"].strip(), c["CNP1"])
        whole = sum(round(d["DEPLATA"] * 100) for d in dues)
        figures = [0, 0, 0, 0]
        for d in dues:
            figures = [a + b for a, b in zip(figures, due_figures(round(d["BUC"] * d["PRETU"])))]
        done = 0
        for p in sorted(paid, key=lambda p: (p["DATAP"] or datetime.date.min, p["IDPLATA"])):
            before, done = done, done + round(p["PLATA"] * 100)
            if not (p["TIPPLATA"] == 0 and p["DATAP"] and first <= p["DATAP"] <= last):
                continue
            declared[key][4] += round(p["PLATA"] * 100)
            if done > whole or before < 0:
                unbacked.add(key)
                continue
            for k in range(4):
                declared[key][k] += share(figures[k], done, whole) - share(figures[k], before, whole)
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    expect("d112 heading", text(s, 0, 1), "numefam")
    rows = {}
    r = 2
    while text(s, 2, r):
        name = (text(s, 0, r) + " " + text(s, 1, r)).strip()
        rows[(name, text(s, 2, r))] = [round(value(s, col, r) * 100) for col in (5, 6, 8, 7, 4)]
        r += 1
    expect("d112 lessors", sorted(rows), sorted((k[0], k[1].strip()) for k in declared))
    checked = 0
    for key, want in declared.items():
        got = rows.get((key[0], key[1].strip()))
        if got is None or key in unbacked:
            continue
        checked += 1
        for what, g, w in zip(("gross", "base", "tax", "contribution", "net"), got, want):
            expect("d112 %s of %s (bani)" % (what, key[0]), g, w)
    expect("d112 lessors checked to the ban", checked > len(declared) // 2, True)
    doc.close(True)


def rent_slip_rows(contracts):
    rows = []
    for c in contracts:
        if (c["TIPCON"] == "ARENDA" and c["DATACON"] and c["EXPIRA"]
                and c["DATACON"] <= datetime.date(YEAR, 6, 1) and c["EXPIRA"] > datetime.date(YEAR, 1, 1)
                and 1 <= c["NRCON"] <= 999999):
            um = c["TIPPLATA"].upper()
            v = round(c["SUPRAFT"] * c["VALOARE"], 4) if um in ("KG/HA", "LEI") else c["VALOARE"]
            rows.append((um, round(v, 4), 1.0))
    return rows


def check_rent_slip(office, path, contracts, preview):
    rows = rent_slip_rows(contracts)
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total_row = find_row(s, 7, "TOTAL", 10)
    expect("borderou-plati rows", total_row - 10, len(rows))
    taxes = contributions = nets = 0
    for _, v, price in rows:
        base = v * price * BASE / 100
        tax = math.floor(base * TAX / 100 + 0.5)
        c = math.floor(WAGE * 12 * CASS / 100 + 0.5) if base >= WAGE * 12 else 0
        taxes += tax
        contributions += c
        nets += math.floor(v * price - tax - c + 0.5)
    expect("borderou-plati tax total", value(s, 9, total_row), float(taxes), 0.01)
    expect("borderou-plati contribution total", value(s, 10, total_row), float(contributions), 0.01)
    expect("borderou-plati net total", value(s, 12, total_row), float(nets), 0.01)
    doc.close(True)


def check_payment_summary(office, path, contracts, payments, preview):
    by_id = {c["IDCON"]: c for c in contracts}
    per = defaultdict(lambda: [0.0, 0.0, 0.0])
    for p in payments:
        c = by_id.get(p["IDCON"])
        if c and p["ANAFERENT"] == YEAR and (p["DEPLATA"] > 0 or p["PLATA"] > 0) and 1 <= c["NRCON"] <= 999999:
            k = (c["NUME1"], c["NRCON"], c["NRCPER"], c["DATACON"])
            if p["DEPLATA"] > 0:
                per[k][0] += p["BUC"] * p["PRETU"]
            per[k][1] += p["DEPLATA"]
            per[k][2] += p["PLATA"]
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total_row = find_row(s, 5, "TOTAL", 7)
    expect("centralizator-plati rows", total_row - 7, len(per))
    gross = sum(round(v[0], 2) for v in per.values())
    due = sum(v[1] for v in per.values())
    paid = sum(v[2] for v in per.values())
    for col, want, what in ((6, gross, "gross"), (7, due, "due"), (8, paid, "paid"), (9, due - paid, "rest")):
        expect("centralizator-plati %s total" % what, value(s, col, total_row), want, 0.01)
    doc.close(True)


def check_product_slip(office, path, contracts, payments, lessee, preview):
    ids = {c["IDCON"] for c in contracts if c["NUME2"] == lessee}
    # The blocks list what was paid in each product; money payments only keep a contract out of
    # the unpaid block.
    paid = sum(p["PLATA"] for p in payments if p["IDCON"] in ids and p["ANAFERENT"] == YEAR
               and p["PLATA"] > 0 and p["PRODUS"].strip())
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total, r, blocks = 0.0, 1, 0
    while r < 3000:
        if text(s, 5, r) == "TOTAL":
            total += value(s, 7, r)
            blocks += 1
        r += 1
    expect("borderou-produse paid total", round(total, 2), round(paid, 2))
    expect("borderou-produse blocks", blocks >= 1, True)
    doc.close(True)


def in_force(c, day):
    return c["DATACON"] and c["EXPIRA"] and c["DATACON"] <= day <= c["EXPIRA"]


def check_audit(office, path, contracts, start, end, preview):
    rows = [c for c in contracts if c["TIPCON"] == "ARENDA" and c["EXPIRA"] and c["DATACON"]
            and c["EXPIRA"] >= start and c["DATACON"] <= end]
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total_row = find_row(s, 6, "TOTAL", 8)
    expect("curtea-de-conturi rows", total_row - 8, len(rows))
    expect("curtea-de-conturi surface", value(s, 7, total_row), sum(c["SUPRAFT"] for c in rows), 0.0001)
    doc.close(True)


def check_parcel_summary(office, path, contracts, parcels, preview):
    by_id = {c["IDCON"]: c for c in contracts}
    lessees = sorted({c["NUME2"] for c in contracts if c["EXPIRA"] and c["EXPIRA"] >= DAY})
    per = defaultdict(float)
    count = 0
    for p in parcels:
        c = by_id.get(p["IDCON"])
        if c and c["EXPIRA"] and c["EXPIRA"] >= DAY:
            per[c["NUME2"]] += p["SUPRAF"] or 0
            count += 1
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total_row = find_row(s, 1, "TOTAL", 5)
    expect("centralizator-parcele contracts", value(s, 2, total_row), float(count))
    for k, name in enumerate(lessees):
        expect("centralizator-parcele heading %d" % k, text(s, 3 + k, 4), name.strip())
        expect("centralizator-parcele total of " + name, value(s, 3 + k, total_row), round(per[name], 4), 0.0001)
    doc.close(True)


def tarla_key(t):
    try:
        return (0, float(t), "")
    except ValueError:
        return (1, 0.0, t)


def check_tarla_slip(office, path, contracts, parcels, preview):
    by_id = {c["IDCON"]: c for c in contracts}
    per = defaultdict(float)
    for p in parcels:
        c = by_id.get(p["IDCON"])
        if c and c["EXPIRA"] and c["EXPIRA"] > DAY:
            per[p["TARLANR"]] += p["SUPRAF"] or 0
    tarlas = sorted(per, key=tarla_key)
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total_row = find_row(s, 1, "TOTAL", 6)
    for i, t in enumerate(tarlas):
        expect("borderou-tarlale heading %d" % i, text(s, 5 + i, 5), t.strip())
        expect("borderou-tarlale total of tarla " + t, value(s, 5 + i, total_row), round(per[t], 4), 0.0001)
    doc.close(True)


def check_block_slip(office, path, contracts, parcels, locality, preview):
    by_id = {c["IDCON"]: c for c in contracts}
    per = defaultdict(float)
    chosen = set()
    for p in parcels:
        c = by_id.get(p["IDCON"])
        if c and in_force(c, DAY) and p["LOCALIT"] == locality:
            per[p["BLOCF"]] += p["SUPRAF"] or 0
            chosen.add(c["IDCON"])
    blocks = sorted(per)
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total_row = find_row(s, 10, "TOTAL", 8)
    expect("borderou-blocuri lines", total_row - 8, max(len(chosen), 1))
    expect("borderou-blocuri contract surfaces", value(s, 11, total_row),
           round(sum(by_id[i]["SUPRAFT"] for i in chosen), 4), 0.0001)
    for i, b in enumerate(blocks):
        expect("borderou-blocuri block heading %d" % i, value(s, 12 + i, 7), float(b))
        expect("borderou-blocuri total of block %s" % b, value(s, 12 + i, total_row), round(per[b], 4), 0.0001)
    doc.close(True)


def check_lessor_summary(office, path, contracts, preview):
    rows = defaultdict(lambda: [0.0, 0.0])
    for c in contracts:
        if in_force(c, DAY):
            rows[(c["NUME1"], c["CNP1"])][0] += c["SUPRAFT"]
            rows[(c["NUME1"], c["CNP1"])][1] += c["VALOARE"]
    doc = opened(office, path, preview)
    s = doc.Sheets.getByIndex(0)
    total_row = find_row(s, 2, "TOTAL", 6)
    expect("centralizator-arendatori rows", total_row - 6, len(rows))
    expect("centralizator-arendatori surface", value(s, 3, total_row), sum(v[0] for v in rows.values()), 0.0001)
    expect("centralizator-arendatori value", value(s, 4, total_row), sum(v[1] for v in rows.values()), 0.0001)
    doc.close(True)


def main():
    admin, datagen = sys.argv[1], sys.argv[2]
    preview = sys.argv[3] if len(sys.argv) > 3 else None
    with rc.generated_folder("payreports-lo-", datagen, "120", "3", "11", "12") as (tmp, data):
        contracts, parcels = rc.table(data, "Contract"), rc.table(data, "Parcele")
        payments = rc.table(data, "Plati2")
        lessee = sorted({c["NUME2"] for c in contracts})[0]
        locality = sorted({p["LOCALIT"] for p in parcels})[0]
        start, end = datetime.date(YEAR, 1, 1), datetime.date(YEAR, 6, 30)
        out = {}

        def run(name, *args):
            out[name] = os.path.join(tmp, name + ".xls")
            rc.report(admin, name, data, out[name], *args)

        y, d = str(YEAR), DAY.isoformat()
        run("d112", "--from", "%d-01-01" % YEAR, "--to", "%d-12-31" % YEAR)
        run("borderou-plati", "--year", y)
        run("centralizator-plati", "--year", y)
        run("borderou-produse", "--year", y, "--lessee", lessee)
        run("curtea-de-conturi", "--from", start.isoformat(), "--to", end.isoformat())
        run("centralizator-parcele", "--date", d)
        run("borderou-tarlale", "--date", d)
        run("borderou-blocuri", "--date", d, "--locality", locality)
        run("centralizator-arendatori", "--date", d)
        with rc.Office() as office:
            check_d112(office, out["d112"], contracts, payments, preview)
            check_rent_slip(office, out["borderou-plati"], contracts, preview)
            check_payment_summary(office, out["centralizator-plati"], contracts, payments, preview)
            check_product_slip(office, out["borderou-produse"], contracts, payments, lessee, preview)
            check_audit(office, out["curtea-de-conturi"], contracts, start, end, preview)
            check_parcel_summary(office, out["centralizator-parcele"], contracts, parcels, preview)
            check_tarla_slip(office, out["borderou-tarlale"], contracts, parcels, preview)
            check_block_slip(office, out["borderou-blocuri"], contracts, parcels, locality, preview)
            check_lessor_summary(office, out["centralizator-arendatori"], contracts, preview)
    rc.finish()


if __name__ == "__main__":
    main()
