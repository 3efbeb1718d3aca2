"""DETCON - "Export parcele in Excel": the parcels of one contract with every parcel field."""

from layout import *

s = Sheet("Parcele", landscape=True, repeat_rows=(4, 5), print_columns="A:R", default_size=9)
s.widths(A=8, B=24, C=11, D=11, E=15, F=12, G=19, H=28, I=19, J=14, K=14, L=24, M=19, N=19,
         O=19, P=19, Q=20, R=16, S=12)

s.cell("A1", "CONTRACT #NUME1", style(BOLD, size=12))
s.cell("A2", "Lista parcelelor din contract", NOTE)

s.box("A4:A5", "Nr. crt.")
s.box("B4:C4", "Tarla")
s.row("B5", ["Denumire", "Nr."], HEAD)
s.box("D4:E4", "Parcela")
s.row("D5", ["Nr.", "Detaliu"], HEAD)
s.box("F4:F5", "Bloc fizic")
s.box("G4:G5", "Nr. cadastral")
s.box("H4:H5", "Categoria de folosinta")
s.box("I4:I5", "Suprafata (ha)")
s.box("J4:K4", "Identificare A.P.I.A.")
s.row("J5", ["Parcela nr.", "Cultura nr."], HEAD)
s.box("L4:L5", "Act de proprietate")
s.box("M4:P4", "Vecini")
s.row("M5", ["Nord", "Est", "Sud", "Vest"], HEAD)
s.box("Q4:Q5", "Localitatea")
s.box("R4:R5", "Cod SIRUTA")
s.height(5, 8)

s.row("A6", ["%NRCRT", "#TARLADEN", "#TARLANR", "#PARCNR", "#PARCDET", "#BLOCF", "#NRCAD",
             "#CATEG", "#SUPRAF", "#APARCNR", "#ACULTNR", "#ACT", "#VECINN", "#VECINE",
             "#VECINS", "#VECINV", "#LOCALIT", "#SIRUTA", "#DBF"],
      [CENTER, TEXT, CENTER, style(NUM0, halign="center"), CENTER,
       style(NUM0, halign="center"), TEXT, TEXT, NUM4, style(NUM0, halign="center"), CENTER,
       TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, style(NUM0, halign="center"), MARK])

s.cell("H7", "TOTAL", TOTAL)
s.cell("I7", "=SUM(I5:I6)", TOTAL4)

MODEL = Workbook("DETCON.xls", [s])
