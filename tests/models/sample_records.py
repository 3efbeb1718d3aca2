"""A few plausible records per model, for the printed previews of fill_preview.py."""

# Day numbers of dates as the spreadsheet counts them (1899-12-30 = 0).
import datetime


def day(d):
    return (datetime.date(*map(int, reversed(d.split(".")))) - datetime.date(1899, 12, 30)).days


LESSORS = [("POPESCU ION", "1540312160021", "Str. Principala nr. 12", "Cosoveni", "DJ"),
           ("IONESCU MARIA", "2610822160034", "Str. Morii nr. 4", "Cosoveni", "DJ"),
           ("STANCIU GHEORGHE ALEXANDRU", "1480101160055", "Str. Scolii nr. 27 bl. A2 ap. 3",
            "Craiova", "DJ"),
           ("MARINESCU ELENA", "2700515160012", "Str. Viilor nr. 9", "Leu", "DJ"),
           ("DUMITRU VASILE", "1660920160047", "Str. Garii nr. 1", "Cosoveni", "DJ")]

LISTA = {
    "text": {"#PRIMARIE": "COMUNA COSOVENI, JUDETUL DOLJ"},
    "records": [
        {"NUME1": n, "CNP1": c, "NRCON": 10 + i, "NRCPER": ("A" if i == 2 else ""),
         "DATACON": day("01.10.20%02d" % (10 + i)), "SUPRAFT": [2.5, 1.75, 10.2345, 0.86, 4.0][i],
         "VALOARE": [1500, 0, 6000, 420.5, 2400][i], "TIPPLATA": ["LEI", "KG/HA", "LEI", "EURO", "LEI"][i]}
        for i, (n, c, a, l, j) in enumerate(LESSORS)],
}

BORDPLC = {
    "text": {"#NUME2": "SC AGROCOS SRL", "#ANUL": "2025"},
    "numbers": {"[BAZAI]": 60, "[IMP]": 10, "[SALARM]": 27600, "[CASS]": 5.5},
    "records": [
        {"NUME": n, "ADRESA1": "%s loc. %s jud. %s" % (a, l, j), "CNP": c,
         "SUPRAFT": [2.5, 1.75, 10.2345, 0.86, 4.0][i],
         "UM": ["LEI", "KG/HA", "PRET FIX", "PROCENT", "LEI"][i],
         "PRETU": [1, 0.9, 1, 0.9, 1][i],
         "VALOARE": [1500, 1400, 61407, 688, 2400][i],
         "CI": "DX %06d" % (123456 + i), "NRCON": 10 + i, "NRCPER": ("A" if i == 2 else ""),
         "DATACON": day("01.10.20%02d" % (10 + i))}
        for i, (n, c, a, l, j) in enumerate(LESSORS)],
}

CEN1 = {
    "text": {"[SOC1]": "SC AGROCOS SRL", "[SOC2]": "II POPA MIHAI", "[SOC3]": "SC CEREALE DOLJ SA"},
    # Columns G..BO (the unused lessee slots 4..64) hidden, as the report does.
    "hide_columns": [(c, 0) for c in range(6, 67)],
    "records": [
        {"TARLANR": t, "PARCNR": p, "TCON": k, "SUP1": a, "SUP2": b, "SUP3": c}
        for (t, p, k, a, b, c) in [("12", 3, 2, 1.5, 0.75, 0), ("12", 7, 1, 2.25, 0, 0),
                                   ("14", 1, 3, 0.5, 1.2, 3.4), ("21", 15, 1, 0, 0, 5.75),
                                   ("21", 16, 2, 1.0, 0, 2.0)]],
}

APIA = {
    "records": [
        {"TIPCON": "ARENDA", "NRINREG": 101 + i // 2, "NRIPER": "", "DATAINREG": day("15.10.2020"),
         "NUME1": LESSORS[i // 2][0], "EXPIRA": day("30.09.2030"), "SUPRAFT": [3.5, 3.5, 2.0, 2.0, 5.25][i],
         "BLOCF": [118, 118, 224, 224, 301][i], "APARCNR": [12, 13, 4, 5, 22][i],
         "ACULTNR": ["1a", "1b", "2", "3", "7"][i], "SUPRAF": [2.0, 1.5, 1.25, 0.75, 5.25][i]}
        for i in range(5)],
}

SAMPLES = {"Lista": LISTA, "BordPLC": BORDPLC, "Cen1": CEN1, "APIA": APIA}
