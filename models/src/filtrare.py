"""Filtrare.xls - "Modelul 3" of the parcel lists: every contract, lessor, lessee and parcel field
of the parcels that pass the filter, one row per parcel."""

from layout import *

s = Sheet("Model3", landscape=True, repeat_rows=(5, 7), print_columns="A:AH", default_size=9)
s.widths(A=8, B=11, C=18, D=12, E=18, F=34, G=24, H=34, I=20, J=20, K=26, L=30, M=22, N=15,
         O=16, P=14, Q=20, R=10, S=10, T=12, U=10, V=14, W=12, X=12, Y=14, Z=14, AA=26, AB=18,
         AC=18, AD=22, AE=18, AF=18, AG=18, AH=18, AI=12)

s.cell("A1", "#PRIMARIE", style(BOLD, size=11))
s.cell("G3", "CONTRACTE DE ARENDA", TITLE)

s.box("A5:A7", "Nr. crt.")
s.box("B5:P5", "DATE CONTRACT")
s.box("Q5:AH5", "DATE PARCELA")
s.box("B6:E6", "Contract")
s.row("B7", ["Numar", "Data", "Nr. inregistrare", "Data expirarii"], HEAD)
s.box("F6:K6", "Arendator")
s.row("F7", ["Nume si prenume", "CNP / Cod Fiscal", "Adresa", "Localitatea", "Telefon", "Email"],
      HEAD)
s.box("L6:M6", "Arendas")
s.row("L7", ["Nume si prenume", "CNP / Cod Fiscal"], HEAD)
s.box("N6:N7", "Suprafata totala (ha)")
s.box("O6:O7", "Valoare")
s.box("P6:P7", "Mod de plata")
s.box("Q6:R6", "Tarla")
s.row("Q7", ["Denumire", "Numar"], HEAD)
s.box("S6:T6", "Parcela")
s.row("S7", ["Numar", "Detaliu"], HEAD)
s.box("U6:U7", "Bloc fizic")
s.box("V6:V7", "Nr. cadastral")
s.box("W6:X6", "Identificare A.P.I.A.")
s.row("W7", ["Parcela nr.", "Cultura nr."], HEAD)
s.box("Y6:Z6", "Suprafata (ha)")
s.row("Y7", ["Parcela", "Utila"], HEAD)
s.box("AA6:AA7", "Categoria de folosinta")
s.box("AB6:AB7", "Cultura")
s.box("AC6:AC7", "Localitatea")
s.box("AD6:AD7", "Act de proprietate")
s.box("AE6:AH6", "Vecini")
s.row("AE7", ["Nord", "Est", "Sud", "Vest"], HEAD)
s.height(7, 8)

s.row("A8", ["%NRCRT", "#NRCON", "#DATACON", "#NRINREG", "#EXPIRA", "#NUME1", "#CNP1",
             "#Adresa1", "#Loc1", "#TELEFON", "#EMAIL", "#NUME2", "#CNP2", "#SUPRAFT",
             "#VALOARE", "#TIPPLATA", "#TARLADEN", "#TARLANR", "#PARCNR", "#PARCDET", "#BLOCF",
             "#NRCAD", "#APARCNR", "#ACULTNR", "#SUPRAF", "#SUPU", "#CATEG", "#CULTURA",
             "#LOCALIT", "#ACT", "#VECINN", "#VECINE", "#VECINS", "#VECINV", "#DBF"],
      [CENTER, NUM0, DATE, NUM0, DATE, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, NUM4,
       NUM2, CENTER, TEXT, CENTER, style(NUM0, halign="center"), CENTER,
       style(NUM0, halign="center"), TEXT, style(NUM0, halign="center"), CENTER, NUM4, NUM4,
       TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, MARK])

s.cell("W9", "TOTAL", TOTAL)
s.cell("Y9", "=SUM(Y7:Y8)", TOTAL4)
s.cell("Z9", "=SUM(Z7:Z8)", TOTAL4)

MODEL = Workbook("Filtrare.xls", [s])
