"""FISAAREND - "Fisa arendator": everything one lessor (matched by CNP) has with the town hall:
the contracts with their parcels and surfaces on the first sheet, and per year and contract the
gross amount, what was withheld, the net due, what was paid and what remains on the second."""

from layout import *

c = Sheet("Contracte", landscape=False, repeat_rows=(9, 9), print_columns="A:H")
c.widths(A=11, B=18, C=22, D=22, E=50, F=40, G=22, H=26, I=12)

c.cell("A1", "[PRIMARIE]", BOLD)
c.box("A2:H2", "FISA ARENDATOR", style(TITLE, border=""))
c.cell("A4", "Arendator :", BOLD)
c.cell("C4", "[ARENDATOR]", style(BOLD, size=11))
c.cell("A5", "CNP/CUI :", BOLD)
c.cell("C5", "[CNP]")
c.cell("A6", "Adresa :", BOLD)
c.cell("C6", "[ADRESA]")
c.cell("A7", "Data :", BOLD)
c.cell("C7", "[AZI]")

c.row("A9", ["Nr. crt.", "Contract nr.", "Din data", "Data expirarii", "Arendas", "Tarla",
             "Parcela", "Suprafata -ha-"], HEAD)
c.height(9, 10)
c.row("A10", ["%NRCRT", "#NRCON", "#DATACON", "#EXPIRA", "#NUME2", "#TARLA", "#PARCELA",
              "#SUPRAF", "#DBF"],
      [CENTER, CENTER, DATE, DATE, TEXT, CENTER, CENTER, NUM4, MARK])
c.cell("G11", "TOTAL", TOTAL)
c.cell("H11", "=SUM(H9:H10)", TOTAL4)

s = Sheet("Sume", landscape=True, repeat_rows=(4, 4), print_columns="A:G")
s.widths(A=16, B=22, C=30, D=34, E=30, F=30, G=30, H=12)
s.cell("A1", "[ARENDATOR]", BOLD)
s.box("A2:G2", "SUME DE PLATA SI PLATI PE ANI", style(SUBTITLE, border=""))
s.row("A4", ["Anul", "Contract nr.", "Suma bruta", "Retinut (impozit si C.A.S.S.)",
             "Suma de plata (net)", "Platit", "Rest de plata"], HEAD)
s.height(4, 10)
s.row("A5", ["#ANAFERENT", "#NRCON", "#BRUT", "#RETINUT", "#DEPLATA", "#PLATA", "#REST", "#DBF"],
      [style(NUM0, halign="center"), CENTER, NUM2, NUM2, NUM2, NUM2, NUM2, MARK])
s.cell("B6", "TOTAL", TOTAL)
for col in "CDEFG":
    s.cell(col + "6", "=SUM(%s4:%s5)" % (col, col), TOTAL2)

MODEL = Workbook("FISAAREND.xls", [c, s])
