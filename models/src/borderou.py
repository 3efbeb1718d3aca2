"""BORDEROU - "Borderou Contracte - Tarlale": contracts in force with their surfaces per tarla.
The report copies column F once per tarla, writes the tarla numbers in row 5 and the titles in
E2 and E3."""

from layout import *

# No print area: the report adds a column per tarla and writes a wide title from E2.
s = Sheet("Foaie1", landscape=True, repeat_rows=(5, 5))
s.widths(A=10, B=60, C=30, D=24, E=16, F=16, G=12)

s.cell("E2", "BORDEROUL DESFASURATOR AL CONTRACTELOR", style(TITLE, halign="left", size=12))
s.cell("E3", "PE TARLALE,     la data de", style(SUBTITLE, halign="left"))

s.row("A5", ["Nr.\ncrt.", "CONTRIBUABIL\nP.F Numele si prenumele\nP.J. Denumirea",
             "C.N.P. / C.U.I.", "NR.   CONTRACT", "DURATA\nCTR.\n(Ani)", "T1"], HEAD)
s.height(5, 15)

s.row("A6", ["%NRCRT", "#NUME1", "#CNP1", "#CONTRACT", "#NRANI", "#T1", "#DBF"],
      [CENTER, TEXT, TEXT, CENTER, style(NUM0, halign="center"), NUM4, MARK])

s.cell("B7", "TOTAL", TOTAL)
# The SUMIF leaves out the tarla number of the head should it be written as a number.
s.cell("F7", '=SUM(F5:F6)-SUMIF(F5;">0")', TOTAL4)

MODEL = Workbook("BORDEROU.xls", [s])
