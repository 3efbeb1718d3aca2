#!/usr/bin/python3
"""The streaming peer of the .xlsx fill benchmark: openpyxl in write-only mode writing the cells
the benchmark fills (the header rows, then RECORDS rows of a number, a text and 18 numbers, with
thin borders and the 0.00 format), row by row, straight to the package.

  openpyxl_peer.py OUT.xlsx RECORDS
"""
import sys

from openpyxl import Workbook
from openpyxl.cell import WriteOnlyCell
from openpyxl.styles import Border, Font, Side

COLUMNS = 20


def main():
    out, records = sys.argv[1], int(sys.argv[2])
    book = Workbook(write_only=True)
    sheet = book.create_sheet("Lista")
    thin = Side(style="thin")
    border = Border(left=thin, right=thin, top=thin, bottom=thin)
    bold = Font(bold=True)

    def cell(value, number=False, head=False):
        c = WriteOnlyCell(sheet, value=value)
        c.border = border
        if number:
            c.number_format = "0.00"
        if head:
            c.font = bold
        return c

    sheet.append([cell("Lista", head=True)])
    sheet.append([cell("Coloana %d" % (c + 1), head=True) for c in range(COLUMNS)])
    for i in range(records):
        row = [cell(i + 1), cell("Proprietar %d" % i)]
        row += [cell((i * (c - 1)) % 1000 + 0.5, number=True) for c in range(3, COLUMNS + 1)]
        sheet.append(row)
    book.save(out)


if __name__ == "__main__":
    main()
