"""CHECKSUP - "Verificare Suprafata din contract cu Suma parcelelor": the surface recorded on each
contract beside the sum of its parcels; the difference is a formula of the row."""

from layout import *

s = Sheet("Raport", landscape=False, repeat_rows=(3, 4), print_columns="A:J")
s.widths(A=9, B=11, C=3, D=8, E=19, F=42, G=42, H=20, I=20, J=19, K=12)

s.box("A1:J1", "VERIFICARE SUPRAFATA DIN CONTRACT CU SUMA PARCELELOR", style(TITLE, border="",
                                                                              size=12))

s.box("A3:A4", "Nr. crt.")
s.box("B3:E3", "Contract")
s.box("B4:D4", "Numar")
s.box("E4", "Din data")
s.box("F3:F4", "Arendator")
s.box("G3:G4", "Arendas")
s.box("H3:H4", "Suprafata contract")
s.box("I3:I4", "Suma parcelelor")
s.box("J3:J4", "Diferenta")
s.height(3, 6)
s.height(4, 6)

s.row("A5", ["%NRCRT", "#NRCON", "/", "#NRCPER", "#DATACON", "#NUME1", "#NUME2", "#SUPRAFT",
             "#SUPPARC", "=H5-I5", "#DBF"],
      [CENTER, joined(NUM0, "first"), joined(CENTER, "middle"), joined(NOWRAP, "last"), DATE,
       TEXT, TEXT, NUM4, NUM4, NUM4, MARK])

s.cell("G6", "TOTAL", TOTAL)
for col in "HIJ":
    s.cell(col + "6", "=SUM(%s4:%s5)" % (col, col), TOTAL4)

MODEL = Workbook("CHECKSUP.xls", [s])
