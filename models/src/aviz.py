"""Aviz.xls - the goods dispatch note ("Aviz") and invoice ("Factura") of a payment in products.

The payment's values replace the bracketed markers and "#PRODUS", "#UM", "#CANT", "#PRETTVA" on
both sheets. The value without VAT is the integer part of (value with VAT / (1 + rate / 100) x 100)
/ 100 and the unit price is that value divided by the quantity, with the VAT rate in a cell (9).
The lower half of "Aviz" repeats the upper half through formulas: two copies on one page."""

from layout import *

LEFT = {"halign": "left"}
B = style(BOLD, halign="left")
MONEY = style(NUM2, size=10)
RATE = style(DATA, bold=True, halign="center", format='0" %"', size=10)


def party_lines(s, top):
    """Supplier (the lessee) on the left, buyer (the lessor) on the right, from row `top`."""
    s.cell("A%d" % top, "Furnizor: [ARENDAS]", B)
    s.cell("A%d" % (top + 1), "C.U.I.: [CUIA]", LEFT)
    s.cell("D%d" % top, "Cumparator: [ARENDATOR]", B)
    s.cell("D%d" % (top + 1), "C.N.P./C.U.I.: [CUI]", LEFT)
    s.cell("D%d" % (top + 2), "Adresa: [ADRESA]", LEFT)
    s.cell("D%d" % (top + 3), "Judetul: [JUD]", LEFT)


# ----------------------------------------------------------------------------- Aviz
aviz = Sheet("Aviz", landscape=False, print_columns="A:F")
aviz.widths(A=10, B=70, C=14, D=22, E=28, F=30, G=12)

party_lines(aviz, 1)
aviz.box("A6:F6", "AVIZ DE INSOTIRE A MARFII", style(TITLE, border=""))
aviz.box("A7:F7", "Nr. [NRP]  din data de [DATAP]", style(SUBTITLE, border=""))
aviz.cell("E8", "Cota TVA:", style(BOLD, halign="right"))
aviz.cell("F8", 9, RATE)
aviz.row("A9", ["Nr. crt.", "Denumirea produselor", "U.M.", "Cantitatea",
                "Pret unitar (fara TVA) -lei-", "Valoarea (fara TVA) -lei-"], HEAD)
aviz.height(9, 10)
aviz.row("A10", list(range(0, 6)), style(HEADNUM, format="0"))
aviz.row("A11", [1, "#PRODUS", "#UM", "#CANT", "=F11/D11",
                 "=INT(F13/(1+$F$8/100)*100)/100"],
         [style(CENTER, size=10), style(TEXTW, size=10), style(CENTER, size=10),
          style(NUM2, size=10), MONEY, MONEY])
aviz.height(11, 10)
aviz.cell("E12", "Total fara TVA:", style(BOLD, halign="right"))
aviz.cell("F12", "=F11", style(TOTAL2, size=10))
aviz.cell("E13", "Total cu TVA:", style(BOLD, halign="right"))
aviz.cell("F13", "#PRETTVA", style(TOTAL2, size=10))
aviz.cell("A15", "Date privind expeditia:", B)
aviz.cell("A16", "Numele delegatului: [ARENDATOR]", LEFT)
aviz.cell("A17", "B.I./C.I. seria [CISERIA] nr. [CINR]", LEFT)
aviz.cell("D16", "Semnatura si stampila furnizorului", LEFT)
aviz.cell("D18", "Semnatura de primire", LEFT)
aviz.cell("A20", "Exemplarul 1", NOTE)

# Lower half: every cell of rows 1-20 repeated 22 rows lower through a formula; the boxes, row
# heights and formats are drawn again.
OFFSET = 22
for (r, c), (value, st) in sorted(list(aviz.cells.items())):
    if r >= 20:
        continue
    dest = col_letters(c) + str(r + 1 + OFFSET)
    src = col_letters(c) + str(r + 1)
    if isinstance(value, str) and value.startswith("="):
        value = "=" + value[1:].replace("11", str(11 + OFFSET)).replace("13", str(13 + OFFSET))
    elif value is not None:
        value = "=" + src
    aviz.cells[(r + OFFSET, c)] = (value, st)
for rng in ("A6:F6", "A7:F7"):
    r0, c0, r1, c1 = parse_range(rng)
    aviz.merges.append("%s%d:%s%d" % (col_letters(c0), r0 + 1 + OFFSET, col_letters(c1),
                                      r1 + 1 + OFFSET))
for r in (9, 11):
    aviz.height(r + OFFSET, 10)
aviz.cell("A42", "Exemplarul 2", NOTE)
aviz.fmt("A21:F21", {"border": "B"})  # cut line between the two copies

# ----------------------------------------------------------------------------- Factura
fac = Sheet("Factura", landscape=False, print_columns="A:G")
fac.widths(A=10, B=58, C=12, D=20, E=26, F=28, G=26, H=12)

party_lines(fac, 1)
fac.box("A6:G6", "FACTURA", style(TITLE, border=""))
fac.box("A7:G7", "Nr. [NRP]  din data de [DATAP]", style(SUBTITLE, border=""))
fac.cell("F8", "Cota TVA:", style(BOLD, halign="right"))
fac.cell("G8", 9, RATE)
fac.row("A9", ["Nr. crt.", "Denumirea produselor sau a serviciilor", "U.M.", "Cantitatea",
               "Pret unitar (fara TVA) -lei-", "Valoarea -lei-", "Valoarea TVA -lei-"], HEAD)
fac.height(9, 10)
fac.row("A10", list(range(0, 7)), style(HEADNUM, format="0"))
fac.row("A11", [1, "#PRODUS", "#UM", "#CANT", "=F11/D11", "=INT(G14/(1+$G$8/100)*100)/100",
                "=G14-F11"],
        [style(CENTER, size=10), style(TEXTW, size=10), style(CENTER, size=10),
         style(NUM2, size=10), MONEY, MONEY, MONEY])
fac.height(11, 10)
fac.cell("E12", "Total:", style(BOLD, halign="right"))
fac.cell("F12", "=F11", style(TOTAL2, size=10))
fac.cell("G12", "=G11", style(TOTAL2, size=10))
fac.cell("E14", "Total de plata (cu TVA):", style(BOLD, halign="right"))
fac.fmt("F14", style(TOTAL2, border="LTB"))
fac.cell("G14", "#PRETTVA", style(TOTAL2, size=10))
fac.cell("A16", "Date privind expeditia:", B)
fac.cell("A17", "Numele delegatului: [ARENDATOR]", LEFT)
fac.cell("A18", "B.I./C.I. seria [CISERIA] nr. [CINR]", LEFT)
fac.cell("D17", "Semnatura si stampila furnizorului", LEFT)
fac.cell("D19", "Semnatura de primire", LEFT)

MODEL = Workbook("Aviz.xls", [aviz, fac])
