"""SITPLATI - "Listeaza Situatie": the amounts due and the payments of one contract, with totals
and the balance left to pay."""

from layout import *

s = Sheet("Raport", landscape=True, repeat_rows=(6, 7), print_columns="A:L")
s.widths(A=9, B=46, C=16, D=20, E=15, F=32, G=12, H=18, I=17, J=21, K=21, L=21, M=12)

s.cell("A1", "#UNITATEA", style(BOLD, size=11))
s.cell("E2", "SITUATIE PLATI", style(TITLE, halign="left"))
s.cell("H2", "la data de", style(BOLD, halign="right"))
s.cell("K2", "#DataAzi", style(BOLD, halign="left"))
s.cell("B3", "Arendator  ", {"halign": "right"})
s.cell("C3", "#ARENDATOR", BOLD)
s.cell("B4", "Contract nr.  ", {"halign": "right"})
s.cell("C4", "#NRCON", style(BOLD, halign="left"))
s.cell("D4", "din data de ", {"halign": "right"})
s.cell("E4", "#DATACON", style(BOLD, halign="left"))

s.box("A6:A7", "Nr. crt.")
s.box("B6:D6", "Document justificativ")
s.row("B7", ["Denumire", "Numar", "Data"], HEAD)
s.box("E6:E7", "Anul aferent")
s.box("F6:G6", "Mod de plata")
s.row("F7", ["Denumire produs", "U.M."], HEAD)
s.box("H6:H7", "Canti -tatea")
s.box("I6:I7", "Pret unitar")
s.box("J6:J7", "Valoare BRUT")
s.box("K6:L6", "Valoare - NET")
s.row("K7", ["De plata", "Platit"], HEAD)
s.height(6, 6)
s.height(7, 6)

s.row("A8", ["%NRCRT", "#DOCJUS", "#NRP", "#DATAP", "#ANAFERENT", "#PRODUS", "#UM", "#BUC",
             "#PRETU", "#BRUT", "#DEPLATA", "#PLATA", "#DBF"],
      [CENTER, TEXT, CENTER, DATE, style(NUM0, halign="center"), TEXT, CENTER, NUM2, NUM2, NUM2,
       NUM2, NUM2, MARK])

s.cell("H9", "TOTAL", TOTAL)
for col in "JKL":
    s.cell(col + "9", "=SUM(%s7:%s8)" % (col, col), TOTAL2)
s.cell("H10", "REST DE PLATA", style(TOTAL, halign="left", border="LTB"))
s.fmt("H10:K10", style(TOTAL, border="TB"))
s.cell("L10", "=K9-L9", style(TOTAL2, thick="LRTB"))

MODEL = Workbook("SITPLATI.xls", [s])
