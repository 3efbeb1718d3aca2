"""Filtrare1.xls - "Modelul 1" of the parcel lists: the parcels with the act that proves their use,
in the layout of the agency's declaration of parcels."""

from layout import *

s = Sheet("Model1", landscape=False, repeat_rows=(4, 6), print_columns="A:L", default_size=9)
s.widths(A=9, B=14, C=18, D=11, E=22, F=11, G=11, H=30, I=19, J=13, K=15, L=22, M=12)

s.cell("A1", "LISTA PARCELELOR", style(BOLD, size=12))

s.box("A4:A6", "Nr crt")
s.box("B4:C6", "Act de identificare a suprafetei TP,Contr arenda,Act vanzare,etc Nr/data")
s.box("D4:E5", "Tarla ")
s.box("D6", "Nr.")
s.box("E6", "Denumire")
s.box("F4:G6", "Parcela")
s.box("H4:H6", "  Categoria de folosinta")
s.box("I4:I5", "Suprafata")
s.box("I6", "ha")
s.box("J4:J6", "Bloc fizic")
s.cell("K4", "Parcela", style(HEAD, border="LRT"))
s.cell("K5", "din cerere", style(HEAD, border="LR"))
s.cell("K6", 2015, style(HEAD, border="LRB", format="0"))
s.box("L4:L6", "Cultura")
s.height(4, 9)
s.height(5, 9)

s.row("A7", ["%NRCRT", "#NRINREG", "#DATAINREG", "#TARLANR", "#TARLADEN", "#PARCNR",
             "#PARCDET", "#CATEG", "#SUPRAF", "#BLOCF", None, "#CULTURA", "#DBF"],
      [CENTER, joined(NUM0, "first"), joined(DATE, "last"), CENTER, TEXT,
       joined(style(NUM0, halign="center"), "first"), joined(CENTER, "last"), TEXT, NUM4,
       style(NUM0, halign="center"), CENTER, TEXT, MARK])

s.cell("H8", "TOTAL", TOTAL)
s.cell("I8", "=SUM(I6:I7)", TOTAL4)

MODEL = Workbook("Filtrare1.xls", [s])
