"""What each delivered model must hold, written down independently of the model sources: sheet
names, marker cells, fixed texts the reports look for or the clerks read, and the row the report
grows (the marker row, or the row copied cell by cell). Rows and columns as in the spreadsheet."""


def marker_row(first_cell, markers):
    """{"A8": "%NRCRT", "B8": "#NUME1", ...} from the first cell and the markers left to right."""
    col, row = first_cell.rstrip("0123456789"), first_cell[len(first_cell.rstrip("0123456789")):]
    out = {}
    c = 0
    for letter in col:
        c = c * 26 + ord(letter) - 64
    for i, m in enumerate(markers):
        n, s = c + i, ""
        while n:
            n, r = divmod(n - 1, 26)
            s = chr(65 + r) + s
        if m is not None:
            out[s + row] = m
    return out


def cols(first, count, fmt, start=1):
    return marker_row(first, [fmt % (start + i) for i in range(count)])


EXPIRATE_ROW = ["%NRCRT", "#NRCON", "/", "#NRCPER", "#DATACON", "#NRINREG", "/", "#NRIPER",
                "#DATAINREG", "#EXPIRA", "#NUME1", "#CNP1", "#ADRESA1", "#LOC1", "#TELEFON",
                "#EMAIL", "#NUME2", "#CNP2", "#SUPRAFT", "#VALOARE", "#TIPPLATA", "#DBF"]

MODELS = {
    "Lista.xls": {
        "sheets": ["Curte Conturi"], "list_row": 8,
        "cells": {"A1": "PRIMARIA", "C1": "#PRIMARIE", "D3": "CONTRACTE DE ARENDA", "G9": "TOTAL",
                  **marker_row("A8", ["%NRCRT", "#NUME1", "#CNP1", "#NRCON", "/", "#NRCPER",
                                      "#DATACON", "#SUPRAFT", "#VALOARE", "#TIPPLATA", "#DBF"])},
        "totals": ["H9"],
    },
    "Cen1.xls": {
        "sheets": ["Centralizator1"], "list_row": 5,
        "cells": {"C2": "CENTRALIZATOR SUPRAFETE (HA)", "A4": "Tarla Nr.", "B4": "Parcela Nr.",
                  "C4": "Total contracte", **cols("D4", 64, "[SOC%d]"),
                  "A5": "#TARLANR", "B5": "#PARCNR", "C5": "#TCON", **cols("D5", 64, "#SUP%d"),
                  "BP5": "#DBF", "B6": "TOTAL"},
        "totals": ["C6", "D6", "Z6", "BO6"],
    },
    "TabNom.xls": {
        "sheets": None, "list_row": None,
        "texts": ["TABEL NOMINAL", "Privind contractele de arenda incheiate"],
        "row_markers": ["%NRCRT", "#NUME1", "#NDCON", "#NDINR", "#SUP", "#DURATA", "#CATEG",
                        "#DBF"],
        "cells": {}, "totals_anywhere": 1,
    },
    "Expirate.xls": {
        "sheets": ["Raport"], "list_row": 7,
        "cells": {"A1": "#PRIMARIE", "L3": "CONTRACTE DE #TIPCON", "R8": "TOTAL",
                  **marker_row("A7", EXPIRATE_ROW)},
        "totals": ["S8", "T8"],
    },
    "Filtrare.xls": {
        "sheets": ["Model3"], "list_row": 8,
        "cells": {"A1": "#PRIMARIE", "G3": "CONTRACTE DE ARENDA", "W9": "TOTAL",
                  **marker_row("A8", [
                      "%NRCRT", "#NRCON", "#DATACON", "#NRINREG", "#EXPIRA", "#NUME1", "#CNP1",
                      "#Adresa1", "#Loc1", "#TELEFON", "#EMAIL", "#NUME2", "#CNP2", "#SUPRAFT",
                      "#VALOARE", "#TIPPLATA", "#TARLADEN", "#TARLANR", "#PARCNR", "#PARCDET",
                      "#BLOCF", "#NRCAD", "#APARCNR", "#ACULTNR", "#SUPRAF", "#SUPU", "#CATEG",
                      "#CULTURA", "#LOCALIT", "#ACT", "#VECINN", "#VECINE", "#VECINS",
                      "#VECINV", "#DBF"])},
        "totals": ["Y9", "Z9"],
    },
    "Filtrare1.xls": {
        "sheets": ["Model1"], "list_row": 7,
        "cells": {"A4": "Nr crt", "D4": "Tarla ", "H4": "  Categoria de folosinta", "K6": 2015.0,
                  "H8": "TOTAL",
                  **marker_row("A7", ["%NRCRT", "#NRINREG", "#DATAINREG", "#TARLANR",
                                      "#TARLADEN", "#PARCNR", "#PARCDET", "#CATEG", "#SUPRAF",
                                      "#BLOCF", "", "#CULTURA", "#DBF"])},
        "totals": ["I8"],
    },
    "Filtrare2.xls": {
        "sheets": ["Model2"], "list_row": 5,
        "cells": {"A2": "CAPITOLUL XVa: Inregistrari privind contractele de arendare",
                  "A3": "Nr. crt.", "H3": "Nr. bloc fizic", "A4": 1.0, "H4": 8.0,
                  **marker_row("A5", ["%NRCRT", "#NUME1", "#NRINREG", "#DATACON", "#DURATA",
                                      "#SUPRAF", "#CATEG", "#BLOCF", "#DBF"])},
        "totals": [],
    },
    "BordPLC.xls": {
        "sheets": ["Bord_Plati"], "list_row": 10,
        "cells": {"A1": "Arendas : #NUME2", "I4": "BORDEROU PLATI ARENDA", "I5": "ANUL #ANUL",
                  "Q1": "Baza impozabila %", "S1": "[BazaI]", "Q2": "Impozit pe venit %",
                  "S2": "[Imp]", "Q3": "CASS -baza calcul", "S3": "[SalarM]",
                  "R4": "-impozit %", "S4": "[CASS]",
                  "A7": "Nr. crt.", "B7": "Numele si prenumele arendator", "C7": "Adresa",
                  "D7": "C.N.P./C.U.I.", "E7": "Supra-", "F7": "U.M. plata", "G7": "Pret",
                  "H7": "Total", "I7": "Baza", "J7": "IMPOZITE -LEI-", "L7": "NET DE PLATA",
                  "N7": "C.I.", "O7": "Contract", "S7": "SEMNATURA", "E8": "fata", "G8": "unitar",
                  "H8": "brut", "I8": "impozabila", "J8": "Pe venit", "K8": "CASS", "L8": "Cant.",
                  "M8": "Valoare", "O8": "Nr.", "R8": "Data", "E9": "- HA -", "G9": "lei/UM",
                  "H9": "cuvenit", "I9": "LEI", "L9": "U.M.", "M9": "-LEI-", "H11": "TOTAL",
                  **marker_row("A10", ["%NRCRT", "#NUME", "#ADRESA1", "#CNP", "#SUPRAFT", "#UM",
                                       "#PRETU", "#VALOARE", None, None, None, None, None,
                                       "#CI", "#NRCON", "/", "#NRCPER", "#DATACON", None,
                                       "#DBF"])},
        "totals": ["J11", "K11", "L11", "M11"],
        "merged": ["J7:K7", "L7:M7", "O7:R7"],
    },
    "Aviz.xls": {
        "sheets": ["Aviz", "Factura"], "list_row": None,
        "texts": ["[ARENDAS]", "[CUIA]", "[NRP]", "[DATAP]", "[ARENDATOR]", "[CUI]", "[ADRESA]",
                  "[JUD]", "[CISERIA]", "[CINR]", "#PRODUS", "#UM", "#CANT", "#PRETTVA"],
        "cells": {}, "no_dbf": True,
    },
    "APIA.xls": {
        "sheets": ["APIA"], "list_row": 7,
        "cells": {"A5": "Nr. crt.", "A6": 0.0, "M6": 7.0, "H8": "TOTAL",
                  **marker_row("A7", ["%NRCRT", "#TIPCON", "#NRINREG", "/", "#NRIPER",
                                      "#DATAINREG", "#NUME1", "#EXPIRA", "#SUPRAFT", "#BLOCF",
                                      "#APARCNR", "#ACULTNR", "#SUPRAF", "#DBF"])},
        "texts": ["VIZA PRIMARIEI", "Anexa nr. 1"],
        "totals": ["M8"],
        # The report finds the first data row by a "1" in column A and ends at an empty A.
        "column_a_clean": True,
    },
    "BORDEROU.xls": {
        "sheets": ["Foaie1"], "list_row": 6,
        "cells": {"A5": "Nr.\ncrt.", "B5": "CONTRIBUABIL\nP.F Numele si prenumele\nP.J. Denumirea",
                  "C5": "C.N.P. / C.U.I.", "D5": "NR.   CONTRACT", "E5": "DURATA\nCTR.\n(Ani)",
                  "F5": "T1", "B7": "TOTAL",
                  **marker_row("A6", ["%NRCRT", "#NUME1", "#CNP1", "#CONTRACT", "#NRANI", "#T1",
                                      "#DBF"])},
        "totals": ["F7"],
    },
    "BORDPLATI.xls": {
        "sheets": ["Borderou"], "list_row": 7,
        "cells": {"A1": "BORDEROU PLATI - PRODUSE", "A2": "[aferent]", "A4": "PRODUSUL:",
                  "E4": "#PRODUS", "F8": "TOTAL",
                  **marker_row("A7", ["%NRCRT", "#NRCON", "/", "#NRCPER", "#DATACON", "#NUME1",
                                      "#CANT", "#VALOARE", "#DBF"])},
        "totals": ["G8", "H8"],
        "titles": False,  # blocks of products, each with its own heads
    },
    "CENAREND.xls": {
        "sheets": ["CenArendatori"], "list_row": 6,
        "cells": {"A2": "TABEL CENTRALIZATOR", "A3": "pe arendatori", "A5": "Nr. crt.",
                  "B5": "Arendator", "C5": "CNP/CUI", "D5": "Suprafata totala -ha-",
                  "E5": "Valoare totala contracte", "C7": "TOTAL",
                  **marker_row("A6", ["%NRCRT", "#NUME1", "#CNP1", "#SUPRAFT", "#VALOARE",
                                      "#DBF"])},
        "totals": ["D7", "E7"],
    },
    "CENBLOC.xls": {
        "sheets": ["Raport"], "list_row": 8,
        "cells": {"A1": "[ARENDAS]", "A2": "TABEL CENTRALIZATOR CONTRACTE ARENDA - BLOC FIZIC",
                  "B3": "Localitatea :  ", "C3": "[Localit]", "B4": "Arendas :  ", "C4": "[NUME2]",
                  "M6": "Blocuri fizice", "E8": "/", "I8": "/", "K9": "TOTAL"},
        "totals": ["L9", "M9", "N9"], "no_dbf": True, "merged": ["M6:N6"],
    },
    "CENPLATI.xls": {
        "sheets": ["Situatie_Plati"], "list_row": 7,
        "cells": {"A2": "Situatia centralizatoare a platilor efectuate", "A3": "#Azi",
                  "F8": "TOTAL",
                  **marker_row("A7", ["%NRCRT", "#NUME1", "#NRCON", "/", "#NRCPER", "#DATACON",
                                      None, "#DEPLATA", "#PLATA", None, "#DBF"])},
        "totals": ["G8", "H8", "I8", "J8"],
    },
    "CHECKSUP.xls": {
        "sheets": ["Raport"], "list_row": 5,
        "cells": {"A3": "Nr. crt.", "B3": "Contract", "B4": "Numar", "E4": "Din data",
                  "F3": "Arendator", "G3": "Arendas", "H3": "Suprafata contract",
                  "I3": "Suma parcelelor", "J3": "Diferenta", "G6": "TOTAL",
                  **marker_row("A5", ["%NRCRT", "#NRCON", "/", "#NRCPER", "#DATACON", "#NUME1",
                                      "#NUME2", "#SUPRAFT", "#SUPPARC", None, "#DBF"])},
        "totals": ["H6", "I6", "J6"],
    },
    "D112.xls": {
        "sheets": ["Sheet1"], "list_row": 2,
        "cells": {**marker_row("A1", ["numefam", "prenume", "cnp", "casa_asig", "plata_net",
                                      "plata_brut", "baza_calcul", "cass", "impozit"]),
                  **marker_row("A2", ["#NUME", "#PRENUME", "#CNP", "#JUD", "#NET", "#BRUT",
                                      "#BAZA", "#CASS", "#IMPOZIT", "#DBF"])},
        "totals": [], "titles": False,  # a flat sheet for the declaration's import
    },
    "FISAAREND.xls": {
        "sheets": ["Contracte", "Sume"], "list_row": 10,
        "cells": {"A2": "FISA ARENDATOR", "C4": "[ARENDATOR]", "C5": "[CNP]", "C6": "[ADRESA]",
                  "C7": "[AZI]", "G11": "TOTAL",
                  **marker_row("A10", ["%NRCRT", "#NRCON", "#DATACON", "#EXPIRA", "#NUME2",
                                       "#TARLA", "#PARCELA", "#SUPRAF", "#DBF"])},
        "totals": ["H11"],
    },
    "IMPORTREF.xls": {
        "sheets": ["Refuzate"], "list_row": None, "no_dbf": True,
        "cells": {"A1": "Linia", "B1": "Motivul refuzului"},
    },
    "DETCON.xls": {
        "sheets": ["Parcele"], "list_row": 6,
        "cells": {"A1": "CONTRACT #NUME1",
                  **marker_row("A6", ["%NRCRT", "#TARLADEN", "#TARLANR", "#PARCNR", "#PARCDET",
                                      "#BLOCF", "#NRCAD", "#CATEG", "#SUPRAF", "#APARCNR",
                                      "#ACULTNR", "#ACT", "#VECINN", "#VECINE", "#VECINS",
                                      "#VECINV", "#LOCALIT", "#SIRUTA", "#DBF"])},
        "totals": ["I7"],
    },
    "SITPLATI.xls": {
        "sheets": ["Raport"], "list_row": 8,
        "cells": {"A1": "#UNITATEA", "E2": "SITUATIE PLATI", "H2": "la data de", "K2": "#DataAzi",
                  "B3": "Arendator  ", "C3": "#ARENDATOR", "B4": "Contract nr.  ", "C4": "#NRCON",
                  "D4": "din data de ", "E4": "#DATACON", "A6": "Nr. crt.",
                  "B6": "Document justificativ", "B7": "Denumire", "C7": "Numar", "D7": "Data",
                  "E6": "Anul aferent", "F6": "Mod de plata", "F7": "Denumire produs", "G7": "U.M.",
                  "H6": "Canti -tatea", "I6": "Pret unitar", "J6": "Valoare BRUT",
                  "K6": "Valoare - NET", "K7": "De plata", "L7": "Platit", "H9": "TOTAL",
                  "H10": "REST DE PLATA",
                  **marker_row("A8", ["%NRCRT", "#DOCJUS", "#NRP", "#DATAP", "#ANAFERENT",
                                      "#PRODUS", "#UM", "#BUC", "#PRETU", "#BRUT", "#DEPLATA",
                                      "#PLATA", "#DBF"])},
        "totals": ["J9", "K9", "L9"],
    },
    "STATISTICA.xlsx": {
        "sheets": ["Cap1-Pret teren agricol", "Cap2-Arenda"], "list_row": 7, "list_sheet": 1,
        "cells": marker_row("A7", ["%NRCRT", "#JUD1", "#LOC1", "#NRCON", "#PER", "#SUPRAFT",
                                   "#CATEGN", "#REDEV", "#DBF"]),
        "texts": ["Nr. Rd.", "Judetul", "Localitate", "Număr Contract Arenda",
                  "Perioada de arendare", "Suprafaţa arendata (ha)", "Categoria de folosinţă",
                  "Redevenţa (lei/produse agricole)"],
        "totals": [],
    },
}

# The .xlsx twins of the lists that can outgrow an .xls sheet hold what their .xls holds.
for _name in ("APIA", "Expirate", "Filtrare", "Filtrare1", "Filtrare2", "CENBLOC", "BORDEROU"):
    MODELS[_name + ".xlsx"] = MODELS[_name + ".xls"]
