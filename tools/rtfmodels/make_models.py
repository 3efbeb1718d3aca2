#!/usr/bin/env python3
"""Writes the delivered RTF models of the program into models/ from the texts below.

    /usr/bin/python3 tools/rtfmodels/make_models.py [output folder]

ModCon3.rtf   lease contract (contract de arendare), chapters I to IX, 12-row parcel table
ModCon4.rtf   use agreement (acord de utilizare), same parcel table
COf.rtf       request to display a sale offer at the town hall, and the offer, for one parcel
DispPlata.rtf cash disposition (dispozitie de plata catre casierie), one page

The generated files are committed; run this again after changing a text. Every model must hold
exactly the placeholders listed in EXPECTED; the script refuses to write otherwise.
"""

import os
import sys

from rtfwriter import TEXT_WIDTH, Document

ROWS = "abcdefghijkl"

LESSOR_IDENTITY = (
    "posesor/posesoare al(a) actului de identitate C.I. seria **[CISeria]** nr. **[CINr]**, "
    "eliberat de [CIPol], CNP **[CNP1]**")


def parcel_table(doc):
    widths = [430, 850, 1000, 1250, 950, 3274, 1600]
    assert sum(widths) == TEXT_WIDTH
    rows = [["Nr.", "Tarla nr.", "Parcela nr.", "Categoria de folosinta", "Suprafata (ha)",
             "Vecini", "Act de proprietate"]]
    for i, letter in enumerate(ROWS, start=1):
        rows.append([
            letter + ".",
            "[TarlaNr%d]" % i,
            "[ParcNr%d][ParcDet%d]" % (i, i),
            "[Categ%d]" % i,
            "[Supraf%d]" % i,
            "N:[VecinN%d]; E:[VecinE%d]; S:[VecinS%d]; V:[VecinV%d]" % (i, i, i, i),
            "[Act%d]" % i,
        ])
    doc.table(widths, rows, size=9, align=["c", "c", "c", "l", "r", "l", "l"], height=300)


def signatures(doc, left_role, left_name, right_role, right_name):
    half = TEXT_WIDTH // 2
    doc.table([half, TEXT_WIDTH - half],
              [["**" + left_role + "**", "**" + right_role + "**"],
               [left_name, right_name],
               ["", ""],
               ["Semnatura ..............................", "Semnatura .............................."]],
              size=11, header_rows=0, borders=False, align=["c", "c"], bold_header=False)


def lease_contract():
    d = Document("Contract de arendare")
    half = TEXT_WIDTH // 2
    d.table([half, TEXT_WIDTH - half],
            [["", "Inregistrat la Consiliul Local"],
             ["", "in registrul special al contractelor de arendare"],
             ["", "sub nr. **[NrInreg]** din **[DataInreg]**"],
             ["", "Secretar general U.A.T., ......................................"]],
            size=10, header_rows=0, borders=False, align=["l", "l"], bold_header=False)
    d.title_block("CONTRACT DE ARENDARE", size=16, before=240, after=40)
    d.para("nr. **[NrCon]** din **[DataCon]**", align="c", after=240)

    d.heading("I. PARTILE CONTRACTANTE")
    d.para("1.1. [Dl] **[Nume1]**, cu domiciliul in localitatea [Loc1], [Adresa1], judetul [Jud1], "
           "nascut(a) la data de [DataN1], fiul/fiica lui [Tata] si al/a [Mama], "
           + LESSOR_IDENTITY + ", in calitate de **ARENDATOR**,")
    d.para("si")
    d.para("1.2. **[Nume2]**, cod fiscal/CNP **[CNP2]**, cu sediul/domiciliul in "
           "..............................................., reprezentat(a) prin "
           "..............................., in calitate de **ARENDAS**,", align="l")
    d.para("au convenit sa incheie prezentul contract de arendare, in temeiul prevederilor Codului "
           "civil privind contractul de arendare, cu respectarea urmatoarelor clauze:")

    d.heading("II. OBIECTUL CONTRACTULUI")
    d.para("2.1. Obiectul contractului il constituie arendarea terenurilor agricole situate pe raza "
           "unitatii administrativ-teritoriale, identificate dupa cum urmeaza:", after=100)
    parcel_table(d)
    d.para("Suprafata totala arendata: **[SuprafT] ha**.", before=100)
    d.para("2.2. Terenurile sunt proprietatea arendatorului, dovedita cu [ActP], si sunt libere de "
           "orice sarcini care ar impiedica folosinta lor de catre arendas.")

    d.heading("III. OBLIGATIILE PARTILOR")
    d.para("3.1. Arendatorul se obliga:", keep=True)
    for text in [
        "a) sa predea arendasului terenurile arendate, la termenul convenit, in stare "
        "corespunzatoare folosintei agricole;",
        "b) sa garanteze arendasului folosinta linistita si utila a terenurilor pe toata durata "
        "contractului;",
        "c) sa plateasca impozitele si taxele datorate pentru terenurile arendate, daca partile nu "
        "convin altfel;",
        "d) sa nu instraineze si sa nu greveze terenurile fara a-l instiinta pe arendas, caruia "
        "legea ii recunoaste dreptul de preemptiune.",
    ]:
        d.para(text, indent=360, after=40)
    d.para("3.2. Arendasul se obliga:", before=60, keep=True)
    for text in [
        "a) sa foloseasca terenurile ca un bun proprietar, potrivit destinatiei lor, pastrandu-le "
        "categoria de folosinta si capacitatea de productie;",
        "b) sa plateasca arenda la termenul si in modul stabilite prin prezentul contract;",
        "c) sa nu subarendeze, total sau partial, terenurile arendate;",
        "d) sa depuna cate un exemplar al contractului la consiliul local al fiecarei unitati "
        "administrativ-teritoriale pe raza careia se afla terenurile, pentru inregistrarea in "
        "registrul special, suportand cheltuielile aferente;",
        "e) sa restituie terenurile, la incetarea contractului, in starea in care le-a primit, "
        "tinand seama de folosinta normala a acestora.",
    ]:
        d.para(text, indent=360, after=40)

    d.heading("IV. DURATA CONTRACTULUI")
    d.para("4.1. Contractul se incheie pe o durata de **[Durata]**, de la data de **[DataCon]** "
           "pana la data de **[Expira]**.")

    d.heading("V. PRETUL ARENDEI")
    d.para("5.1. Arenda convenita este de **[Valoare]** [TipPlata].")
    d.para("5.2. Arenda se plateste anual, dupa recoltare, cel mai tarziu pana la data de "
           "........................ a fiecarui an agricol.")
    d.para("5.3. Arendasul retine si vireaza, la plata arendei, impozitul pe venit si contributia "
           "de asigurari sociale de sanatate datorate de arendator, potrivit legii.")
    d.para("5.4. Daca cel putin jumatate din recolta unui an agricol se pierde prin caz fortuit, "
           "arenda se reduce proportional, la cererea arendasului.")

    d.heading("VI. FORTA MAJORA")
    d.para("6.1. Forta majora, constatata potrivit legii, exonereaza de raspundere partea care o "
           "invoca, daca aceasta o notifica celeilalte parti in termen de 5 zile de la producere "
           "si ii inlatura, in masura posibilului, urmarile.")

    d.heading("VII. LITIGII")
    d.para("7.1. Neintelegerile dintre parti privind incheierea, executarea sau incetarea "
           "contractului se rezolva pe cale amiabila; in caz contrar, ele se solutioneaza de "
           "instantele judecatoresti competente.")

    d.heading("VIII. REINNOIREA CONTRACTULUI")
    d.para("8.1. Contractul se reinnoieste de drept pentru aceeasi durata daca niciuna dintre parti "
           "nu comunica in scris celeilalte, cu cel putin un an inainte de expirarea termenului, "
           "refuzul sau de a-l reinnoi. Pentru contractele incheiate pe cel mult un an, termenul "
           "este de sase luni.")

    d.heading("IX. CLAUZE FINALE")
    d.para("9.1. Orice modificare a contractului se face numai prin act aditional semnat de ambele "
           "parti si inregistrat la consiliul local.")
    d.para("9.2. Contractul inregistrat la consiliul local constituie titlu executoriu pentru plata "
           "arendei la termenele si in modalitatile stabilite in contract.")
    d.para("9.3. Prezentul contract s-a incheiat astazi, **[DataCon]**, in trei exemplare originale, "
           "cate unul pentru fiecare parte si unul pentru consiliul local.", after=360)
    signatures(d, "ARENDAS,", "[Nume2]", "ARENDATOR,", "[Nume1]")
    return d


def use_agreement():
    d = Document("Acord de utilizare")
    d.title_block("ACORD DE UTILIZARE", size=16, before=240, after=40)
    d.para("nr. **[NrCon]** din **[DataCon]**", align="c", after=300)

    d.heading("I. PARTILE")
    d.para("[Subsemnat] **[Nume1]**, cu domiciliul in localitatea [Loc1], [Adresa1], judetul [Jud1], "
           "nascut(a) la data de [DataN1], " + LESSOR_IDENTITY + ", in calitate de "
           "**PROPRIETAR**, sunt de acord ca **[Nume2]**, in calitate de **UTILIZATOR**, sa "
           "foloseasca terenurile agricole descrise mai jos.")

    d.heading("II. OBIECTUL ACORDULUI")
    d.para("2.1. Terenurile agricole, in suprafata totala de **[SuprafT] ha**, proprietatea mea "
           "conform [ActP], sunt urmatoarele:", after=100)
    parcel_table(d)
    d.para("Suprafata totala: **[SuprafT] ha**.", before=100)

    d.heading("III. DURATA")
    d.para("3.1. Acordul este valabil de la data semnarii, pentru o perioada de "
           "............................, si poate fi prelungit prin acordul scris al partilor.")

    d.heading("IV. DREPTURILE SI OBLIGATIILE PARTILOR")
    for text in [
        "4.1. Utilizatorul are dreptul sa lucreze terenurile, sa culeaga recoltele si sa le "
        "declare ca fiind in folosinta sa, inclusiv in cererile de plata depuse la A.P.I.A.",
        "4.2. Utilizatorul foloseste terenurile potrivit destinatiei lor agricole, le pastreaza "
        "categoria de folosinta si fertilitatea si nu le cedeaza altei persoane.",
        "4.3. Proprietarul garanteaza folosinta linistita a terenurilor pe durata acordului si nu "
        "incheie pentru aceleasi terenuri un alt acord sau contract de folosinta.",
        "4.4. Orice contraprestatie pentru folosinta se stabileste de parti prin intelegere "
        "separata, incheiata in scris.",
    ]:
        d.para(text)
    d.para("Prezentul acord s-a incheiat in doua exemplare, cate unul pentru fiecare parte.",
           before=120, after=360)
    signatures(d, "UTILIZATOR,", "[Nume2]", "PROPRIETAR,", "[Nume1]")
    return d


def sale_offer():
    d = Document("Cerere si oferta de vanzare")
    d.para("**JUDETUL [JUDET]**", align="l", after=0)
    d.para("**PRIMARIA [LOCALIT]**", align="l", after=0)
    d.para("Nr. inregistrare ................ din ....................", align="l", after=200)
    d.title_block("CERERE", size=14, before=120, after=40)
    d.para("de afisare a ofertei de vanzare a terenului agricol situat in extravilan", align="c",
           after=240)
    d.para("Catre **[Primaria]**", align="l", after=160)
    d.para("Subsemnatul/Subsemnata **[Nume1]**, cu domiciliul in localitatea [Loc1], [Adresa1], "
           "judetul [Jud1], " + LESSOR_IDENTITY + ", in calitate de vanzator, va rog sa "
           "aprobati afisarea, in conditiile Legii nr. 17/2014, a ofertei de vanzare pe care o "
           "anexez, privind terenul agricol situat in extravilanul localitatii [Localit], judetul "
           "[Judet], in suprafata de **[Supraf] ha**, numar cadastral **[NrCad]**, la pretul de "
           "**[Pret] lei** ([PretL]).", first=567)
    d.para("Anexez: oferta de vanzare; copia actului de identitate; copia actului de proprietate "
           "si a extrasului de carte funciara; documentul cadastral.", first=567, before=80)
    d.para("Data: [DataC]", align="l", before=200, after=0)
    d.para("Semnatura vanzatorului: ......................................", align="r", after=0)

    d.page_break()
    d.title_block("OFERTA DE VANZARE", size=14, before=0, after=40)
    d.para("a terenului agricol situat in extravilan", align="c", after=240)
    d.para("Subsemnatul/Subsemnata **[Nume1]**, cu domiciliul in localitatea [Loc1], [Adresa1], "
           "judetul [Jud1], " + LESSOR_IDENTITY + ", vand terenul agricol situat in "
           "extravilanul localitatii [Localit], judetul [Judet], identificat astfel:", first=567,
           after=120)
    widths = [1700, 1000, 1654, 900, 1000, 1600, 1500]
    assert sum(widths) == TEXT_WIDTH
    d.table(widths,
            [["Localitatea / Judetul", "Suprafata (ha)", "Numar cadastral", "Tarla nr.",
              "Parcela nr.", "Categoria de folosinta", "Tarla (denumire)"],
             ["[Localit] / [Judet]", "[Supraf]", "[NrCAD]", "[NrTarla]", "[NrParc]", "[Categ]",
              "[Tarla]"]],
            size=10, align=["c", "c", "c", "c", "c", "c", "c"], height=400)
    d.para("Pretul cerut: **[Pret] lei** ([PretL]).", before=160)
    d.para("Oferta se afiseaza la sediul primariei si pe pagina de internet a acesteia. "
           "Preemptorii isi pot exercita dreptul de preemptiune, in ordinea stabilita de lege, "
           "prin comunicarea acceptarii ofertei in termenul legal de la data afisarii.", first=567)
    d.para("Declar pe propria raspundere ca datele de mai sus sunt reale si ca terenul nu face "
           "obiectul unui litigiu.", first=567)
    d.para("Data: [DataC]", align="l", before=200, after=0)
    d.para("Semnatura vanzatorului: ......................................", align="r", after=0)
    return d


def cash_disposition():
    d = Document("Dispozitie de plata catre casierie", size=11)
    d.para("UNITATEA: **[Arendas]**", align="l", after=360)
    d.title_block("DISPOZITIE DE PLATA CATRE CASIERIE", size=14, before=0, after=40)
    d.para("nr. **[NrP]** din **[DATAP]**", align="c", after=360)
    w = TEXT_WIDTH
    d.table([2600, w - 2600],
            [["Numele si prenumele", "**[Arendator]**"],
             ["Calitatea", "ARENDATOR"],
             ["Suma (lei)", "**[Plata]**"],
             ["Suma in litere", "[SumaLitere]"],
             ["Scopul platii", "[Scop]"]],
            size=11, header_rows=0, align=["l", "l"], bold_header=False, height=420)
    d.blank(after=240)
    third = w // 3
    d.table([third, third, w - 2 * third],
            [["**Conducatorul unitatii**", "**Control financiar preventiv**",
              "**Compartiment financiar-contabil**"],
             ["", "", ""]],
            size=10, header_rows=0, align=["c", "c", "c"], bold_header=False, height=900)
    d.blank(after=240)
    d.para("**Beneficiar**", align="l", after=80)
    d.para("Act de identitate: C.I. seria **[Seria]** nr. **[NumarA]**, CNP **[CNP]**",
           align="l")
    d.para("Am primit suma de **[Plata]** lei.", align="l", after=40)
    half = w // 2
    d.table([half, w - half], [["Data: [DataP]", "Semnatura: ................................"]],
            size=11, header_rows=0, borders=False, align=["l", "l"], bold_header=False)
    d.blank(after=240)
    d.para("**Casier**", align="l", after=80)
    d.para("Platit suma de ........................ lei.", align="l", after=40)
    d.table([half, w - half],
            [["Data: ........................", "Semnatura: ................................"]],
            size=11, header_rows=0, borders=False, align=["l", "l"], bold_header=False)
    return d


def parcel_keys(fmt):
    return [fmt % tuple([i] * fmt.count("%d")) for i in range(1, 13)]


EXPECTED = {
    "ModCon3.rtf": (lease_contract, set(
        ["[NrInreg]", "[DataInreg]", "[NrCon]", "[DataCon]", "[Dl]", "[Nume1]", "[Loc1]",
         "[Adresa1]", "[Jud1]", "[DataN1]", "[Tata]", "[Mama]", "[CISeria]", "[CINr]", "[CIPol]",
         "[CNP1]", "[Nume2]", "[CNP2]", "[SuprafT]", "[ActP]", "[Durata]", "[Expira]",
         "[Valoare]", "[TipPlata]"])),
    "ModCon4.rtf": (use_agreement, set(
        ["[NrCon]", "[DataCon]", "[Subsemnat]", "[Nume1]", "[Loc1]", "[Adresa1]", "[Jud1]",
         "[DataN1]", "[CISeria]", "[CINr]", "[CIPol]", "[CNP1]", "[Nume2]", "[SuprafT]",
         "[ActP]"])),
    "COf.rtf": (sale_offer, set(
        ["[JUDET]", "[LOCALIT]", "[Primaria]", "[Nume1]", "[Loc1]", "[Adresa1]", "[Jud1]",
         "[CISeria]", "[CINr]", "[CIPol]", "[CNP1]", "[Supraf]", "[Localit]", "[NrCad]",
         "[DataC]", "[Judet]", "[Pret]", "[PretL]", "[NrCAD]", "[NrTarla]", "[NrParc]",
         "[Categ]", "[Tarla]"])),
    "DispPlata.rtf": (cash_disposition, set(
        ["[Arendas]", "[NrP]", "[DATAP]", "[Arendator]", "[Plata]", "[SumaLitere]", "[Scop]",
         "[Seria]", "[NumarA]", "[CNP]", "[DataP]"])),
}
for name in ("ModCon3.rtf", "ModCon4.rtf"):
    for fmt in ("[TarlaNr%d]", "[ParcNr%d]", "[ParcDet%d]", "[Categ%d]", "[Supraf%d]",
                "[VecinN%d]", "[VecinE%d]", "[VecinS%d]", "[VecinV%d]", "[Act%d]"):
        EXPECTED[name][1].update(parcel_keys(fmt))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "models")
    for name, (make, expected) in EXPECTED.items():
        doc = make()
        found = set(doc.placeholders())
        if found != expected:
            sys.exit("%s: unexpected %s, missing %s" % (name, sorted(found - expected),
                                                        sorted(expected - found)))
        with open(os.path.join(out, name), "wb") as f:
            f.write(doc.render())
        print("wrote", name)


if __name__ == "__main__":
    main()
