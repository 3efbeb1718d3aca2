"""Lista.xls - "Raport Curtea de Conturi": lease contracts in force in a period, one per row."""

from layout import *

s = Sheet("Curte Conturi", landscape=False, repeat_rows=(6, 7), print_columns="A:J")
s.widths(A=9, B=50, C=28, D=12, E=3, F=9, G=20, H=19, I=21, J=17, K=12)

s.cell("A1", "PRIMARIA", BOLD)
s.cell("C1", "#PRIMARIE", BOLD)
s.cell("D3", "CONTRACTE DE ARENDA", TITLE)

s.box("A6:A7", "Nr. crt.")
s.box("B6:B7", "Nume si prenume arendator")
s.box("C6:C7", "CNP / Cod fiscal")
s.box("D6:G6", "Contract")
s.box("D7:F7", "Numar")
s.box("G7", "Data")
s.box("H6:H7", "Suprafata (ha)")
s.box("I6:I7", "Valoare")
s.box("J6:J7", "Mod de plata")
s.height(6, 6)
s.height(7, 6)

s.row("A8", ["%NRCRT", "#NUME1", "#CNP1", "#NRCON", "/", "#NRCPER", "#DATACON", "#SUPRAFT",
             "#VALOARE", "#TIPPLATA", "#DBF"],
      [CENTER, TEXT, TEXT, joined(NUM0, "first"), joined(CENTER, "middle"),
       joined(NOWRAP, "last"), DATE, NUM4, NUM2, CENTER, MARK])

s.cell("G9", "TOTAL", TOTAL)
s.cell("H9", "=SUM(H7:H8)", TOTAL4)

MODEL = Workbook("Lista.xls", [s])
