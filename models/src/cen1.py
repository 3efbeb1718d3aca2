"""Cen1.xls - "Centralizator Parcele - Arendasi": surfaces per tarla and parcel, one column per
lessee. The report names the lessee columns D..BO through "[SOC1]".."[SOC64]" and hides the
unused ones by setting their width to 0."""

from layout import *

LESSEES = 64
FIRST = col_index("D")
LAST = FIRST + LESSEES - 1  # BO

s = Sheet("Centralizator1", landscape=True, repeat_rows=(4, 4), print_columns="A:BO")
s.widths(A=16, B=16, C=16)
for k in range(LESSEES):
    s.width(col_letters(FIRST + k), 24)
s.width("BP", 12)

s.cell("C2", "CENTRALIZATOR SUPRAFETE (HA)", style(TITLE, halign="left"))

s.box("A4", "Tarla Nr.")
s.box("B4", "Parcela Nr.")
s.box("C4", "Total contracte")
for k in range(LESSEES):
    s.box(col_letters(FIRST + k) + "4", "[SOC%d]" % (k + 1))
s.height(4, 15)  # room for lessee names over three lines

s.cell("A5", "#TARLANR", CENTER)
s.cell("B5", "#PARCNR", CENTER)
s.cell("C5", "#TCON", style(NUM0, halign="center"))
for k in range(LESSEES):
    s.cell(col_letters(FIRST + k) + "5", "#SUP%d" % (k + 1), NUM4)
s.cell("BP5", "#DBF", MARK)

s.cell("B6", "TOTAL", TOTAL)
s.cell("C6", "=SUM(C4:C5)", style(TOTAL0, halign="center"))
for k in range(LESSEES):
    col = col_letters(FIRST + k)
    s.cell(col + "6", "=SUM(%s4:%s5)" % (col, col), TOTAL4)

MODEL = Workbook("Cen1.xls", [s])
