#!/usr/bin/python3
"""The peer of the fill benchmark, and the maker of its model.

  xlwt_peer.py model OUT.xls           writes the 20-column list model the benchmark fills
  xlwt_peer.py fill OUT.xls RECORDS    writes the same list filled with RECORDS rows from scratch
                                       (the cells the benchmark writes, with the same formats)
"""
import sys

import xlwt

COLUMNS = 20


def styles():
    thin = xlwt.Borders()
    thin.left = thin.right = thin.top = thin.bottom = xlwt.Borders.THIN
    head = xlwt.easyxf("font: bold on")
    head.borders = thin
    text = xlwt.XFStyle()
    text.borders = thin
    number = xlwt.XFStyle()
    number.borders = thin
    number.num_format_str = "0.00"
    return head, text, number


def header(ws, head):
    ws.write(0, 0, "Lista #ANUL", head)
    for c in range(COLUMNS):
        ws.write(1, c, "Coloana %d" % (c + 1), head)
        ws.col(c).width = 3000


def column(c):
    return xlwt.Utils.rowcol_to_cell(0, c)[:-1]


def model(path):
    head, text, number = styles()
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Lista")
    header(ws, head)
    ws.write(2, 0, "%NRCRT", number)
    ws.write(2, 1, "#NUME", text)
    for c in range(2, COLUMNS):
        ws.write(2, c, "#F%d" % c, number)
    ws.write(2, COLUMNS, "#DBF")
    for c in range(2, COLUMNS):
        ws.write(3, c, xlwt.Formula("SUM(%s2:%s3)" % (column(c), column(c))), head)
    wb.save(path)


def fill(path, records):
    head, text, number = styles()
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Lista")
    header(ws, head)
    for i in range(records):
        r = 2 + i
        row = ws.row(r)
        row.write(0, i + 1, number)
        row.write(1, "Proprietar %d" % i, text)
        for c in range(2, COLUMNS):
            row.write(c, (i * c) % 1000 + 0.5, number)
        if i % 1000 == 0:
            ws.flush_row_data()
    last = 2 + records
    for c in range(2, COLUMNS):
        ws.write(last, c, xlwt.Formula("SUM(%s2:%s%d)" % (column(c), column(c), last)), head)
    wb.save(path)


if __name__ == "__main__":
    if sys.argv[1] == "model":
        model(sys.argv[2])
    else:
        fill(sys.argv[2], int(sys.argv[3]))
