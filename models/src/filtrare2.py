"""Filtrare2.xls - "Modelul 2" of the parcel lists: chapter XVa of the agricultural register,
the lease contracts with their parcels."""

from layout import *

s = Sheet("Model2", landscape=False, repeat_rows=(3, 4), print_columns="A:H")
s.widths(A=10, B=50, C=24, D=24, E=20, F=20, G=32, H=16, I=12)

s.cell("A2", "CAPITOLUL XVa: Inregistrari privind contractele de arendare", style(BOLD, size=11))
s.row("A3", ["Nr. crt.", "Nume si prenume arendas/arendator", "Numarul contractului de arenda",
             "Data incheierii contractului de arenda", "Perioada de arendare",
             "Suprafata parcelei arendate", "Categoria de folosinta", "Nr. bloc fizic"], HEAD)
s.height(3, 16)
s.row("A4", list(range(1, 9)), style(HEADNUM, format="0"))

s.row("A5", ["%NRCRT", "#NUME1", "#NRINREG", "#DATACON", "#DURATA", "#SUPRAF", "#CATEG",
             "#BLOCF", "#DBF"],
      [CENTER, TEXT, style(NUM0, halign="center"), DATE, style(NUM0, halign="center"), NUM4,
       TEXT, style(NUM0, halign="center"), MARK])

MODEL = Workbook("Filtrare2.xls", [s])
