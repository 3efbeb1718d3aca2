"""IMPORTREF - the rows an import of contracts refused: the line of the file, the reason, then the
file's own columns (written by the import from column C on), so that the clerk can fix them and
import them again."""

from layout import *

s = Sheet("Refuzate", landscape=True)
s.widths(A=14, B=90, C=30, D=30, E=30, F=30, G=30, H=30)
s.row("A1", ["Linia", "Motivul refuzului"], HEAD)

MODEL = Workbook("IMPORTREF.xls", [s])
