"""CENAREND - "Centralizator pe Arendatori": total surface and contract value per lessor of the
contracts in force today."""

from layout import *

s = Sheet("CenArendatori", landscape=False, repeat_rows=(5, 5), print_columns="A:E")
s.widths(A=11, B=70, C=32, D=30, E=34, F=12)

s.box("A2:E2", "TABEL CENTRALIZATOR", style(TITLE, border=""))
s.box("A3:E3", "pe arendatori", style(SUBTITLE, border=""))

s.row("A5", ["Nr. crt.", "Arendator", "CNP/CUI", "Suprafata totala -ha-",
             "Valoare totala contracte"], HEAD)
s.height(5, 10)
s.row("A6", ["%NRCRT", "#NUME1", "#CNP1", "#SUPRAFT", "#VALOARE", "#DBF"],
      [CENTER, TEXT, TEXT, NUM4, NUM2, MARK])

s.cell("C7", "TOTAL", TOTAL)
s.cell("D7", "=SUM(D5:D6)", TOTAL4)
s.cell("E7", "=SUM(E5:E6)", TOTAL2)

MODEL = Workbook("CENAREND.xls", [s])
