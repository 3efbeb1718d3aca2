"""Expirate.xls - the contract list of "Export in Excel" and of the filtered lists (written to
Expirate.xls, Expirate1.xls and Expirate2.xls of the data folder): one row per contract."""

from layout import *

s = Sheet("Raport", landscape=True, repeat_rows=(5, 6), print_columns="A:U")
s.widths(A=8, B=11, C=3, D=8, E=19, F=11, G=3, H=8, I=19, J=19, K=40, L=25, M=40, N=24,
         O=22, P=30, Q=36, R=24, S=17, T=19, U=17, V=12)

s.cell("A1", "#PRIMARIE", style(BOLD, size=11))
s.cell("L3", "CONTRACTE DE #TIPCON", TITLE)

s.box("A5:A6", "Nr. crt.")
s.box("B5:E5", "Contract")
s.box("B6:D6", "Numar")
s.box("E6", "Din data")
s.box("F5:I5", "Inregistrat cu")
s.box("F6:H6", "Numar")
s.box("I6", "Din data")
s.box("J5:J6", "Data expirarii")
s.box("K5:P5", "Arendator")
s.row("K6", ["Nume si prenume", "CNP / Cod Fiscal", "Adresa", "Localitatea", "Telefon", "Email"],
      HEAD)
s.box("Q5:R5", "Arendas")
s.row("Q6", ["Nume si prenume", "CNP / Cod Fiscal"], HEAD)
s.box("S5:S6", "Suprafata (ha)")
s.box("T5:T6", "Valoare")
s.box("U5:U6", "Mod de plata")
s.height(5, 6)
s.height(6, 8)

s.row("A7", ["%NRCRT", "#NRCON", "/", "#NRCPER", "#DATACON", "#NRINREG", "/", "#NRIPER",
             "#DATAINREG", "#EXPIRA", "#NUME1", "#CNP1", "#ADRESA1", "#LOC1", "#TELEFON",
             "#EMAIL", "#NUME2", "#CNP2", "#SUPRAFT", "#VALOARE", "#TIPPLATA", "#DBF"],
      [CENTER, joined(NUM0, "first"), joined(CENTER, "middle"), joined(NOWRAP, "last"), DATE,
       joined(NUM0, "first"), joined(CENTER, "middle"), joined(NOWRAP, "last"), DATE, DATE,
       TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, NUM4, NUM2, CENTER, MARK])

s.cell("R8", "TOTAL", TOTAL)
s.cell("S8", "=SUM(S6:S7)", TOTAL4)
s.cell("T8", "=SUM(T6:T7)", TOTAL2)

MODEL = Workbook("Expirate.xls", [s])
