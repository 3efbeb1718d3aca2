"""CENPLATI - "Centralizator Plati efectuate": per contract, the amounts due and paid in a year;
the gross is derived from the net with the fixed divisor 0.83875."""

from layout import *

s = Sheet("Situatie_Plati", landscape=False, repeat_rows=(5, 6), print_columns="A:J")
s.widths(A=9, B=46, C=11, D=3, E=8, F=19, G=20, H=20, I=20, J=20, K=12)

s.box("A2:J2", "Situatia centralizatoare a platilor efectuate", style(TITLE, border=""))
s.box("A3:J3", "#Azi", style(SUBTITLE, border="", bold=False))

s.box("A5:A6", "Nr. crt.")
s.box("B5:B6", "Numele si prenumele")
s.box("C5:F5", "Contract")
s.box("C6:E6", "Numar")
s.box("F6", "Data")
s.box("G5:H5", "Suma de plata")
s.row("G6", ["Brut", "Net"], HEAD)
s.box("I5:I6", "Suma platita")
s.box("J5:J6", "Rest de plata")
s.height(5, 6)
s.height(6, 6)

s.row("A7", ["%NRCRT", "#NUME1", "#NRCON", "/", "#NRCPER", "#DATACON", "=H7/0.83875",
             "#DEPLATA", "#PLATA", "=H7-I7", "#DBF"],
      [CENTER, TEXT, joined(NUM0, "first"), joined(CENTER, "middle"), joined(NOWRAP, "last"),
       DATE, NUM2, NUM2, NUM2, NUM2, MARK])

s.cell("F8", "TOTAL", TOTAL)
for col in "GHIJ":
    s.cell(col + "8", "=SUM(%s6:%s7)" % (col, col), TOTAL2)

MODEL = Workbook("CENPLATI.xls", [s])
