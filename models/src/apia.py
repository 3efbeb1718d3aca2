"""APIA - "A.P.I.A. - Tabel Centralizator": the table of documents proving the legal use of the
land, one row per parcel of the contracts in force, as attached to a payment application.

Column A must stay free of the character "1" above the data rows and empty below them: the report
finds the first data row and the end of the list by that column."""

from layout import *

s = Sheet("APIA", landscape=True, repeat_rows=(5, 6), print_columns="A:M", default_size=9)
s.widths(A=9, B=17, C=11, D=3, E=8, F=21, G=67, H=22, I=20, J=15, K=13, L=12, M=76, N=12)

s.cell("A1", "VIZA PRIMARIEI", style(BOLD, size=10))
s.cell("M1", "Anexa nr. 1", style(BOLD, halign="right"))
TITLE_TEXT = ("Tabel centralizator al documentelor doveditoare ale utilizării legale a terenului" +
              " " * 150 + "și pentru identificarea fără echivoc a parcelelor agricole utilizate")
s.box("A3:M3", TITLE_TEXT, style(TITLE, size=12, wrap=True, valign="center", border=""))
s.height(3, 13)

s.box("A5", "Nr. crt.")
s.box("B5:F5", "Tip/Nr. şi dată document ")
# The two heads with long runs joined by "/" (which a line does not break) are smaller, so that
# no word breaks.
LONG_HEAD = style(HEAD, size=8)
s.box("G5", "Nume şi prenume proprietar/ arendator/concedent/comodant/locator etc. ", LONG_HEAD)
s.box("H5", "Data până la care terenul este la dispoziția fermierului ")
s.box("I5", "Suprafaţa totală din document ")
s.box("J5", "Blocul fizic")
s.box("K5:L5", "Numărul parcelei utilizate, declarate în cererea unică de plată")
s.box("M5", "Suprafaţa proprietate/ /arendată/concesi-onată/închiriată/imprumutată/sub alte "
      "forme, componenta a suprafetei declarate", style(HEAD, size=7))
s.height(5, 30)
NUMS = style(HEADNUM, format="0")
s.box("A6", 0, NUMS)
s.box("B6:F6", 1, NUMS)
s.box("G6", 2, NUMS)
s.box("H6", 3, NUMS)
s.box("I6", 4, NUMS)
s.box("J6", 5, NUMS)
s.box("K6:L6", 6, NUMS)
s.box("M6", 7, NUMS)

s.row("A7", ["%NRCRT", "#TIPCON", "#NRINREG", "/", "#NRIPER", "#DATAINREG", "#NUME1", "#EXPIRA",
             "#SUPRAFT", "#BLOCF", "#APARCNR", "#ACULTNR", "#SUPRAF", "#DBF"],
      [CENTER, joined(NOWRAP, "first"), joined(style(NUM0, halign="right"), "middle"),
       joined(CENTER, "middle"), joined(NOWRAP, "middle"), joined(DATE, "last"), TEXT, DATE,
       NUM4, style(NUM0, halign="center"), style(NUM0, halign="center"), CENTER, NUM4, MARK])

s.cell("H8", "TOTAL", TOTAL)
s.fmt("I8:L8", style(TOTAL, border="TB"))
# Row 6 holds the column number 7 in column M: the total leaves it out.
s.cell("M8", "=SUM(M6:M7)-M6", TOTAL4)

NOTES = style(SMALL, halign="left")
s.cell("B10", "Rezervat A.P.I.A.:", style(SMALL, bold=True))
s.cell("B11", "Verificat documentele doveditoare ale utilizarii legale a terenului:  DA / NU",
       NOTES)
s.cell("B12", "Nume si prenume functionar A.P.I.A. ................................"
       "     Semnatura ....................     Data ....................", NOTES)
s.cell("H14", "Semnatura fermierului ....................", NOTES)

MODEL = Workbook("APIA.xls", [s])
