"""D112 - "Declaratia 112": a flat sheet, one row per lessor paid in money, with the column names
the declaration's import expects in row 1. Kept plain on purpose: no titles, no merged cells."""

from layout import *

s = Sheet("Sheet1", landscape=True, print_columns="A:I")
s.widths(A=36, B=36, C=30, D=20, E=22, F=22, G=24, H=18, I=20, J=12)

s.row("A1", ["numefam", "prenume", "cnp", "casa_asig", "plata_net", "plata_brut", "baza_calcul",
             "cass", "impozit"], style(BOLD, border="box", halign="center"))
s.row("A2", ["#NUME", "#PRENUME", "#CNP", "#JUD", "#NET", "#BRUT", "#BAZA", "#CASS", "#IMPOZIT",
             "#DBF"],
      [NOWRAP, NOWRAP, style(NOWRAP, format="@"), NOWRAP] +
      [style(DATA, halign="right", format="0.00")] * 5 + [MARK])

MODEL = Workbook("D112.xls", [s])
