"""STATISTICA.xlsx - "Statistica - Raport": the statistical return on agricultural land.
Sheet 1 (prices of land sold) is left for the clerk to fill; sheet 2 lists, one row per contract,
locality and land-use category, the leases in force in the year."""

from layout import *

cap1 = Sheet("Cap1-Pret teren agricol", landscape=True, repeat_rows=(4, 6), print_columns="A:I")
cap1.widths(A=12, B=26, C=34, D=30, E=24, F=26, G=26, H=26, I=30)
cap1.cell("A1", "CAPITOLUL 1: Preturile terenurilor agricole vandute", style(BOLD, size=12))
cap1.row("A4", ["Nr. Rd.", "Judetul", "Localitate", "Număr Contract vanzare-cumparare",
                "Data contractului", "Suprafaţa vanduta (ha)", "Categoria de folosinţă",
                "Pretul de vanzare (lei)", "Pret mediu (lei/ha)"], HEAD)
cap1.height(4, 16)
cap1.row("A5", ["", "A", "B", "1", "2", "3", "4", "5", "6"], HEADNUM)
cap1.row("A6", ["", "", "", "", "", "", "Arabil  _1_  Păşune _2_", "", ""], HEADNUM)
for r in range(7, 17):
    cap1.row("A%d" % r, [r - 6] + [None] * 8,
             [CENTER, TEXT, TEXT, CENTER, DATE, NUM4, CENTER, NUM2, NUM2])
    cap1.cell("I%d" % r, '=IF(N(F%d)>0;H%d/F%d;"")' % (r, r, r), NUM2)

cap2 = Sheet("Cap2-Arenda", landscape=True, repeat_rows=(4, 6), print_columns="A:H")
cap2.widths(A=12, B=26, C=34, D=30, E=44, F=26, G=30, H=44, I=12)
cap2.cell("A1", "CAPITOLUL 2: Arendarea terenurilor agricole", style(BOLD, size=12))
cap2.box("A4:A5", "Nr. Rd.")
cap2.box("B4:B5", "Judetul")
cap2.box("C4:C5", "Localitate")
cap2.box("D4:D5", "Număr Contract Arenda")
cap2.box("E4:E5", "Perioada de arendare")
cap2.box("F4:F5", "Suprafaţa arendata (ha)")
cap2.box("G4", "Categoria de folosinţă")
cap2.box("G5", "Arabil  _1_\nPăşune _2_", style(HEAD, bold=False))
cap2.box("H4:H5", "Redevenţa (lei/produse agricole)")
cap2.height(4, 10)
cap2.height(5, 10)
cap2.row("A6", ["", "A", "B", "1", "2", "3", "4", "5"], HEADNUM)
cap2.row("A7", ["%NRCRT", "#JUD1", "#LOC1", "#NRCON", "#PER", "#SUPRAFT", "#CATEGN", "#REDEV",
                "#DBF"],
         [CENTER, TEXT, TEXT, style(NUM0, halign="center"), CENTER, NUM4,
          style(NUM0, halign="center"), TEXT, MARK])

MODEL = Workbook("STATISTICA.xlsx", [cap1, cap2])
