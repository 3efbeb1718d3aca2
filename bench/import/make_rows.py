#!/usr/bin/python3
"""The rows the import benchmark reads: N contracts of two parcels each, as .csv (semicolon,
UTF-8), with --xls as an .xls written by python3-xlwt (at most 65,535 rows), or with --xlsx as an
.xlsx written by python3-openpyxl (every cell a text, as in the .csv; openpyxl writes texts inline).

    /usr/bin/python3 make_rows.py OUT ROWS [--xls | --xlsx]
"""
import sys

HEADER = ["Nr. contract", "Data", "Data expirarii", "Nume si prenume", "Arendas", "Tarla",
          "Parcela", "Suprafata (ha)"]


def rows(n):
    for i in range(n):
        yield [str(i // 2 + 1), "01.02.2024", "01.02.2030", "POPESCU ION %d" % (i // 2),
               "AGRO VEST SRL", str(i % 500), str(i), "1,5"]


def main():
    out, n = sys.argv[1], int(sys.argv[2])
    if "--xlsx" in sys.argv:
        import openpyxl
        book = openpyxl.Workbook(write_only=True)
        sheet = book.create_sheet("Contracte")
        sheet.append(HEADER)
        for row in rows(n):
            sheet.append(row)
        book.save(out)
    elif "--xls" in sys.argv:
        import xlwt
        book = xlwt.Workbook(encoding="utf-8")
        sheet = book.add_sheet("Contracte")
        for c, h in enumerate(HEADER):
            sheet.write(0, c, h)
        for r, row in enumerate(rows(n), start=1):
            for c, v in enumerate(row):
                sheet.write(r, c, v)
        book.save(out)
    else:
        with open(out, "w", encoding="utf-8") as f:
            f.write(";".join(HEADER) + "\n")
            for row in rows(n):
                f.write(";".join(row) + "\n")


if __name__ == "__main__":
    main()
