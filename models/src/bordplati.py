"""BORDPLATI - "Borderou Plati pe produse": one six-row block (rows 4-9) per product paid; the
report copies the block once per product and writes the product name into column C of its first
row; each block's marker row is filled in turn."""

from layout import *

s = Sheet("Borderou", landscape=False, print_columns="A:H")
s.widths(A=10, B=14, C=3, D=9, E=20, F=64, G=22, H=24, I=12)

s.box("A1:H1", "BORDEROU PLATI - PRODUSE", style(TITLE, border=""))
s.box("A2:H2", "[aferent]", style(SUBTITLE, border="", bold=False))

s.cell("A4", "PRODUSUL:", style(BOLD, size=11))
# The product name lands in C4; the merge gives it room. E4 keeps the block's "#PRODUS" mark,
# which nothing replaces, hidden inside the merged cell.
s.box("C4:F4", None, style(BOLD, size=11, halign="left"))
s.cell("E4", "#PRODUS", style(MARK, format=";;;"))

s.box("A5:A6", "Nr. crt.")
s.box("B5:E5", "Contract")
s.box("B6:D6", "Numar")
s.box("E6", "Data")
s.box("F5:F6", "Arendator")
s.box("G5:H5", "Plati")
s.row("G6", ["Cantitate", "Valoare"], HEAD)

s.row("A7", ["%NRCRT", "#NRCON", "/", "#NRCPER", "#DATACON", "#NUME1", "#CANT", "#VALOARE",
             "#DBF"],
      [CENTER, joined(NUM0, "first"), joined(CENTER, "middle"), joined(NOWRAP, "last"), DATE,
       TEXT, NUM2, NUM2, MARK])

s.cell("F8", "TOTAL", TOTAL)
s.cell("G8", "=SUM(G6:G7)", TOTAL2)
s.cell("H8", "=SUM(H6:H7)", TOTAL2)
s.height(9, 6)  # the block's spacer row

MODEL = Workbook("BORDPLATI.xls", [s])
