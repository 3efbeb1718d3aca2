/*
 * Fills the four embedded models with the fixture's contract and parcels and returns, for each,
 * the document's path, the texts it must show and its page limit. fillDeliveredModels builds the
 * replacements and passes them to fillModel, which copies the model out of the resources and runs
 * the filler on the copy. Models and results share the caller's folder, which must exist and
 * outlive the use of the returned paths.
 */
#pragma once
// The delivered models filled the way the program fills them, with one sample contract: the
// lease contract and the use agreement with three parcels, the sale offer for the second
// parcel, and a cash disposition. Shared by the quick checks and the LibreOffice round trips.

#include "contractfixture.h"

#include "contracts/contractdocument.h"
#include "contracts/saleoffer.h"
#include "platform/scriptedinteraction.h"
#include "reports/rtfreplace.h"
#include "store/words.h"

#include <QDir>
#include <QFile>

namespace rtftest {

struct FilledModel {
    QString model;        // "ModCon3.rtf"
    QString document;     // the filled document's path
    // Searched for after runs of white space have been reduced to one blank, so these texts must
    // hold single blanks and may span a line break or a table cell.
    QStringList mustShow; // texts a reader of the document must see
    // Upper limit for the pages of the PDF; a model that may take more than one page raises it.
    int maxPages = 1;
};

// QFile::copy doesn't overwrite, so an older copy is removed first. A file copied from the
// resources is read-only; the permissions make it writable, so that it can be replaced or deleted
// later. False if copying or setting the permissions fails.
inline bool copyModel(const QString& name, const QString& target) {
    QFile::remove(target);
    return QFile::copy(QStringLiteral(":/models/") + name, target) &&
           QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

// Source and destination are set before BeginDocument, the replacements are added before WriteBody
// uses them, and EndDocument comes before the path is handed out. The "filled-" prefix keeps the
// result from overwriting the model in the same folder. Texts and page limit are left for the
// caller to set.
inline FilledModel fillModel(const QString& folder, const QString& name,
                             const contracts::Replacements& replacements) {
    platform::ScriptedInteraction ui;
    reports::TRTFReplace rtf(ui);
    const QString model = folder + u'/' + name;
    copyModel(name, model);
    rtf.setRTFSursa(model);
    rtf.setRTFDest(folder + QStringLiteral("/filled-") + name);
    rtf.BeginDocument();
    contracts::addReplacements(rtf, replacements);
    rtf.WriteBody(1);
    rtf.EndDocument();
    return {name, rtf.RTFDest(), {}, 1};
}

// The order of the result is relied upon: the LibreOffice test picks entries by index, 0 to 3, and
// names them from its own list. A new model needs its range and its name extended there too.
inline QList<FilledModel> fillDeliveredModels(const QString& folder) {
    using contracts::Replacement;
    QList<FilledModel> out;
    store::ResultSet contract = contractRow();
    const store::ResultSet parcels = parcelRows(3);

    FilledModel lease = fillModel(folder, QStringLiteral("ModCon3.rtf"),
                                  contracts::contractReplacements(contract, 0, parcels));
    // Several texts are derived: 59 months from 01.03.2010 to 28.02.2015, "500 kg/ha" from VALOARE
    // and the clause for TIPPLATA, "12/B" from the second parcel, and the row of ten dots from an
    // empty field such as ADRESA1.
    lease.mustShow = {QStringLiteral("CONTRACT DE ARENDARE"),
                      QStringLiteral("nr. 12/A din 01.03.2010"),
                      QStringLiteral("sub nr. 345 din 05.03.2010"),
                      QStringLiteral("D-na. POPESCU (MARIA)"),
                      QStringLiteral("15.03.1965"),
                      QString::fromUtf8("Elena \xc5\x9e"
                                        "tef\xc4\x83nescu"),
                      QStringLiteral("MX"),
                      QStringLiteral("59 (cincizecisinoua) luni"),
                      QStringLiteral("28.02.2015"),
                      QString::fromUtf8("500 kg/ha sau \xc3\xaen bani"),
                      QStringLiteral("12/B"),
                      QStringLiteral("N:Ionescu 3; E:drum; S:canal; V:Pop"),
                      QStringLiteral("TP 77/3"),
                      QStringLiteral("3.75 ha"),
                      QStringLiteral("SC AGRO VLADENI SRL"),
                      QStringLiteral("RO1234567"),
                      QStringLiteral(".........."),
                      QStringLiteral("IX. CLAUZE FINALE")};
    lease.maxPages = 3;
    out.append(lease);

    // Changes the contract kind for this document and for the sale offer below. The model itself
    // is named outright, not chosen from the kind.
    contract.rows[0][contract.indexOf(QStringLiteral("TIPCON"))] = QStringLiteral("COMODAT");
    FilledModel use = fillModel(folder, QStringLiteral("ModCon4.rtf"),
                                contracts::contractReplacements(contract, 0, parcels));
    use.mustShow = {QStringLiteral("ACORD DE UTILIZARE"),
                    QStringLiteral("nr. 12/A din 01.03.2010"),
                    QStringLiteral("Subsemnata POPESCU (MARIA)"),
                    QStringLiteral("3.75 ha"),
                    QStringLiteral("TP 1234/1995"),
                    QStringLiteral("T3")};
    use.maxPages = 2;
    out.append(use);

    // The parcel index counts from 0, so 1 is the second parcel: "12/B" with NRCAD 60782. The
    // price is a text, shown as given in figures, while in words the .5 becomes fifty bani.
    FilledModel offer =
        fillModel(folder, QStringLiteral("COf.rtf"),
                  contracts::saleOfferReplacements(contract, 0, parcels, 1,
                                                   QStringLiteral("1500.5"), QDate(2026, 12, 20)));
    offer.mustShow = {QStringLiteral("JUDETUL IASI"),
                      QStringLiteral("PRIMARIA VLADENI"),
                      QStringLiteral("U.A.T. Vladeni"),
                      QStringLiteral("1500.5 lei"),
                      QStringLiteral("unamiicincisute lei si cincizeci bani"),
                      QStringLiteral("Vladeni / Iasi"),
                      QStringLiteral("60782"),
                      QStringLiteral("12/B"),
                      QStringLiteral("20.12.2026"),
                      QStringLiteral("OFERTA DE VANZARE")};
    offer.maxPages = 2;
    out.append(offer);

    // The cash disposition's keys, in the payment register's order.
    const contracts::Replacements disposition = {
        {QStringLiteral("[ARENDAS]"), QStringLiteral("SC AGRO VLADENI SRL")},
        {QStringLiteral("[NRP]"), QStringLiteral("27")},
        {QStringLiteral("[DATAP]"), QStringLiteral("15.10.2026")},
        {QStringLiteral("[ARENDATOR]"), QStringLiteral("POPESCU MARIA")},
        {QStringLiteral("[CNP]"), QStringLiteral("2650315123454")},
        {QStringLiteral("[PLATA]"), QStringLiteral("1250")},
        {QStringLiteral("[SCOP]"), QStringLiteral("Arenda pe anul 2026")},
        {QStringLiteral("[SERIA]"), QStringLiteral("MX")},
        {QStringLiteral("[NUMARA]"), QStringLiteral("123456")},
        {QStringLiteral("[SUMALITERE]"), store::AmountInWords(QStringLiteral("1250"))},
    };
    FilledModel cash = fillModel(folder, QStringLiteral("DispPlata.rtf"), disposition);
    // maxPages keeps its default, so the disposition must fit on one page. The amount in words
    // includes "zero bani" for a whole sum.
    cash.mustShow = {QStringLiteral("UNITATEA: SC AGRO VLADENI SRL"),
                     QStringLiteral("DISPOZITIE DE PLATA CATRE CASIERIE"),
                     QStringLiteral("nr. 27 din 15.10.2026"),
                     QStringLiteral("POPESCU MARIA"),
                     QStringLiteral("ARENDATOR"),
                     QStringLiteral("1250"),
                     QStringLiteral("unamiidouasutecincizeci lei si zero bani"),
                     QStringLiteral("Arenda pe anul 2026"),
                     QStringLiteral("seria MX nr. 123456, CNP 2650315123454")};
    out.append(cash);
    return out;
}

} // namespace rtftest
