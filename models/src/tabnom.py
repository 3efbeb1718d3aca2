"""TabNom.xls - "Tabel Nominal": the lease contracts concluded, one row per contract, ordered by
lessor; the surface is the sum of the contract's parcels and the categories are listed."""

from layout import *

s = Sheet("Tabel nominal", landscape=False, repeat_rows=(5, 5), print_columns="A:G")
s.widths(A=9, B=48, C=28, D=28, E=19, F=14, G=40, H=12)

s.box("A2:G2", "TABEL NOMINAL", style(TITLE, border=""))
s.box("A3:G3", "Privind contractele de arenda incheiate", style(SUBTITLE, bold=False, border=""))

s.row("A5", ["Nr. crt.", "Nume si prenume arendator", "Contract de arenda nr./data",
             "Inregistrat la primarie nr./data", "Suprafata (ha)", "Durata (ani)",
             "Categoria de folosinta"], HEAD)
s.height(5, 11)

s.row("A6", ["%NRCRT", "#NUME1", "#NDCON", "#NDINR", "#SUP", "#DURATA", "#CATEG", "#DBF"],
      [CENTER, TEXTW, CENTER, CENTER, NUM4, style(NUM0, halign="center"), TEXTW, MARK])
s.height(6, 8)

s.cell("D7", "TOTAL", TOTAL)
s.cell("E7", "=SUM(E5:E6)", TOTAL4)

s.cell("B10", "PRIMAR,", style(BOLD, halign="center"))
s.cell("F10", "SECRETAR,", style(BOLD, halign="center"))

MODEL = Workbook("TabNom.xls", [s])
