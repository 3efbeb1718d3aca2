"""BordPLC.xls - "Borderou Plati Arenda": the yearly rent list a lessee pays out, one row per
contract; gross, taxable base, income tax, health contribution and net are formulas of the row,
driven by the rate block Q1:S4 that the report fills with the administration settings."""

from layout import *

s = Sheet("Bord_Plati", landscape=True, repeat_rows=(7, 9), print_columns="A:S")
s.widths(A=8, B=38, C=44, D=23, E=15, F=20, G=13, H=18, I=22, J=15, K=14, L=14, M=18, N=21,
         O=9, P=3, Q=8, R=20, S=24, T=12)

s.cell("A1", "Arendas : #NUME2", style(BOLD, size=11))
s.cell("I4", "BORDEROU PLATI ARENDA", TITLE)
s.cell("I5", "ANUL #ANUL", SUBTITLE)

# Rate block: replaced by numbers from the administration settings when the report runs.
RATE = style(SMALL, halign="left")
RATEV = style(SMALL, bold=True, halign="right", border="box")
s.fmt("Q1:R4", {"border": "box"})
s.cell("Q1", "Baza impozabila %", RATE)
s.cell("S1", "[BazaI]", RATEV)
s.cell("Q2", "Impozit pe venit %", RATE)
s.cell("S2", "[Imp]", RATEV)
s.cell("Q3", "CASS -baza calcul", RATE)
s.cell("S3", "[SalarM]", RATEV)
s.cell("R4", "-impozit %", RATE)
s.cell("S4", "[CASS]", RATEV)

# Column heads, rows 7 to 9. A column with one text is one merged box; a column whose head is
# written over three rows keeps three cells inside one frame.
for col, text in (("A", "Nr. crt."), ("B", "Numele si prenumele arendator"), ("C", "Adresa"),
                  ("D", "C.N.P./C.U.I."), ("F", "U.M. plata"), ("N", "C.I."),
                  ("S", "SEMNATURA")):
    s.box(col + "7:" + col + "9", text)
for col, texts in (("E", ("Supra-", "fata", "- HA -")), ("G", ("Pret", "unitar", "lei/UM")),
                   ("H", ("Total", "brut", "cuvenit")), ("I", ("Baza", "impozabila", "LEI"))):
    s.fmt(col + "7:" + col + "9", style(HEAD, border="box"))
    for i, t in enumerate(texts):
        s.cell(col + str(7 + i), t, style(HEAD, border="LR" + ("T" if i == 0 else "") +
                                          ("B" if i == 2 else "")))
s.box("J7:K7", "IMPOZITE -LEI-")
s.box("J8:J9", "Pe venit")
s.box("K8:K9", "CASS")
s.box("L7:M7", "NET DE PLATA")
s.cell("L8", "Cant.", style(HEAD, border="LRT"))
s.cell("L9", "U.M.", style(HEAD, border="LRB"))
s.cell("M8", "Valoare", style(HEAD, border="LRT"))
s.cell("M9", "-LEI-", style(HEAD, border="LRB"))
s.box("O7:R7", "Contract")
s.box("O8:Q9", "Nr.")
s.box("R8:R9", "Data")
for r in (7, 8, 9):
    s.height(r, 5.5)

WHOLE = style(DATA, halign="right", format="#,##0")
s.row("A10", [
    "%NRCRT", "#NUME", "#ADRESA1", "#CNP", "#SUPRAFT", "#UM", "#PRETU", "#VALOARE",
    "=H10*G10*$S$1/100",
    "=INT(I10*$S$2/100+0.5)",
    "=IF(I10>=$S$3;INT($S$3*$S$4/100+0.5);0)",
    '=IF(F10="LEI";"-";INT(M10/G10+0.5))',
    "=INT(H10*G10-J10-K10+0.5)",
    "#CI", "#NRCON", "/", "#NRCPER", "#DATACON", None, "#DBF"],
    [CENTER, TEXTW, TEXTW, TEXT, NUM4, CENTER, NUM2, NUM2, NUM2, WHOLE, WHOLE, WHOLE, WHOLE,
     TEXT, joined(NUM0, "first"), joined(CENTER, "middle"), joined(NOWRAP, "last"), DATE, DATA,
     MARK])
s.height(10, 10.5)  # three lines of an address

s.cell("H11", "TOTAL", TOTAL)
for col in "JKLM":
    s.cell(col + "11", "=SUM(%s9:%s10)" % (col, col), style(TOTAL, format="#,##0"))

s.cell("B13", "Intocmit,", BOLD)
s.cell("M13", "Verificat,", BOLD)

MODEL = Workbook("BordPLC.xls", [s])
