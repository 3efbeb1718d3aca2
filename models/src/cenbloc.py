"""CENBLOC - "Borderou Contracte - Blocuri fizice": contracts valid at a date with their surfaces
per physical block. Row 8 is written cell by cell; the report copies column N once per further
block (the block numbers go into row 7 from column M) and row 8 once per further contract."""

from layout import *

# No print area: the report adds a column per physical block.
s = Sheet("Raport", landscape=True, repeat_rows=(6, 7))
s.widths(A=9, B=48, C=28, D=11, E=3, F=8, G=19, H=11, I=3, J=8, K=19, L=20, M=18, N=18, O=12)

s.cell("A1", "[ARENDAS]", style(BOLD, size=11))
s.cell("A2", "TABEL CENTRALIZATOR CONTRACTE ARENDA - BLOC FIZIC", style(TITLE, halign="left",
                                                                        size=12))
s.cell("B3", "Localitatea :  ", {"halign": "right"})
s.cell("C3", "[Localit]", BOLD)
s.cell("B4", "Arendas :  ", {"halign": "right"})
s.cell("C4", "[NUME2]", BOLD)

s.box("A6:A7", "Nr. crt.")
s.box("B6:B7", "Arendator")
s.box("C6:C7", "CNP / CUI")
s.box("D6:G6", "Contract")
s.box("D7:F7", "Numar")
s.box("G7", "Data")
s.box("H6:K6", "Inregistrat")
s.box("H7:J7", "Numar")
s.box("K7", "Data")
s.box("L6:L7", "Suprafata totala (ha)")
s.box("M6:N6", "Blocuri fizice")
s.box("M7", None)
s.box("N7", None)
s.height(6, 6)
s.height(7, 8)

s.row("A8", [None, None, None, None, "/", None, None, None, "/", None, None, None, None, None],
      [CENTER, TEXT, TEXT, joined(NOWRAP, "first"), joined(CENTER, "middle"),
       joined(NOWRAP, "last"), DATE, joined(NOWRAP, "first"), joined(CENTER, "middle"),
       joined(NOWRAP, "last"), DATE, NUM4, NUM4, NUM4])

s.cell("K9", "TOTAL", TOTAL)
s.cell("L9", "=SUM(L7:L8)", TOTAL4)
# Row 7 of the block columns receives the block numbers: the SUMIF keeps them out of the sum.
s.cell("M9", '=SUM(M7:M8)-SUMIF(M7;">0")', TOTAL4)
s.cell("N9", '=SUM(N7:N8)-SUMIF(N7;">0")', TOTAL4)

MODEL = Workbook("CENBLOC.xls", [s])
