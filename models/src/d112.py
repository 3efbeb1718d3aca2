"""D112 - "Declaratia 112": a flat sheet, one row per lessor paid in money, with the column names
the declaration's import expects in row 1. Kept plain on purpose: no titles, no merged cells."""

from layout import *

s = Sheet("Sheet1", landscape=True, print_columns="A:I")
s.widths(A=40, B=40, C=26, D=22, E=18, F=18, G=18, H=15, I=15, J=12)

s.row("A1", ["numefam", "prenume", "cnp", "casa_asig", "plata_net", "plata_brut", "baza_calcul",
             "cass", "impozit"], style(BOLD, border="box", halign="center"))
s.row("A2", ["#NUME", "#PRENUME", "#CNP", "#JUD", "#NET", "#BRUT", "#BAZA", "#CASS", "#IMPOZIT",
             "#DBF"],
      [NOWRAP, NOWRAP, style(NOWRAP, format="@"), NOWRAP] +
      [style(DATA, halign="right", format="0")] * 5 + [MARK])

MODEL = Workbook("D112.xls", [s])
