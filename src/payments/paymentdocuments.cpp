/*
 * Turns one payment row, or the contract's listed rows, into a document built from a model. The
 * replacement functions pair the model's markers with values from the contract and the row, and
 * the List functions prepare the model, run the filling engine and return the path of the result.
 * ListPaymentDocument chooses between the two single-payment documents by the row's DOCJUS text.
 * The engines belong to the caller and failures leave as exceptions, so the log entry of a
 * disposition or dispatch note is reached only after the engine has finished.
 */
#include "payments/paymentdocuments.h"

#include "payments/paymentchecks.h"
#include "reports/reporterror.h"
#include "reports/rtfreplace.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "store/fileerror.h"
#include "store/files.h"
#include "store/schema.h"
#include "store/words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace payments {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

namespace {

// Dates are recognised by the variant's type, not by the field's name, and take the form
// dd.MM.yyyy; an empty date gives an empty text. Other values go through the contracts side's own
// field formatting.
QString rowText(const store::ResultSet& rows, int row, QLatin1StringView field) {
    const QVariant v = rows.value(row, field);
    if (v.typeId() == QMetaType::QDate)
        return dateText(v.toDate());
    return contracts::fieldText(v);
}

// The callback is optional. Calling an empty std::function would throw, and here that would happen
// after the document was already made.
void log(const contracts::DocumentServices& services, const QString& text) {
    if (services.addLogEntry)
        services.addLogEntry(text);
}

} // namespace

Replacements dispositionReplacements(const PaymentContract& c, const store::ResultSet& rows,
                                     int row) {
    // Read once because it feeds both [PLATA] and [SUMALITERE]: the figures and the words must
    // come from the same text.
    const QString plata = rowText(rows, row, f::PLATA);
    return {
        {u"[ARENDAS]"_s, c.nume2},
        {u"[NRP]"_s, rowText(rows, row, f::NRP)},
        {u"[DATAP]"_s, rowText(rows, row, f::DATAP)},
        {u"[ARENDATOR]"_s, c.nume1},
        {u"[CNP]"_s, c.cnp1},
        {u"[PLATA]"_s, plata},
        {u"[SCOP]"_s, rowText(rows, row, f::SCOP)},
        {u"[SERIA]"_s, c.ciseria},
        {u"[NUMARA]"_s, c.cinr},
        {u"[SUMALITERE]"_s, store::AmountInWords(plata)},
    };
}

QList<std::pair<QString, QVariant>> dispatchNoteMarkers(const PaymentContract& c,
                                                        const store::ResultSet& rows, int row) {
    // The quantity and the amount go in as numbers: the model's price and VAT formulas use them.
    return {
        {u"[ARENDAS]"_s, c.nume2},
        {u"[CUIA]"_s, c.cnp2},
        {u"[NRP]"_s, rowText(rows, row, f::NRP)},
        {u"[DATAP]"_s, rowText(rows, row, f::DATAP)},
        {u"[ARENDATOR]"_s, c.nume1},
        {u"[CUI]"_s, c.cnp1},
        {u"[ADRESA]"_s, c.adresa1 + u", "_s + c.loc1},
        {u"[JUD]"_s, c.jud1},
        {u"[CISERIA]"_s, c.ciseria},
        {u"[CINR]"_s, c.cinr},
        {u"#PRODUS"_s, rowText(rows, row, f::SCOP) + u" - "_s + rowText(rows, row, f::PRODUS)},
        {u"#UM"_s, rowText(rows, row, f::UM)},
        {u"#CANT"_s, rows.value(row, f::BUC).toDouble()},
        {u"#PRETTVA"_s, rows.value(row, f::PLATA).toDouble()},
    };
}

QString ListDisposition(reports::TRTFReplace& rtf, const store::Environment& env,
                        const PaymentContract& contract, const store::ResultSet& rows, int row,
                        const contracts::DocumentServices& services) {
    // The support files are extracted only when the model is absent, so a model already in the
    // data folder is not touched from here.
    const QString model = env.dataFolder + u"/DispPlata.rtf"_s;
    if (!QFileInfo::exists(model) && services.extractSupportFiles)
        services.extractSupportFiles();
    rtf.setRTFSursa(model);
    // The destination must be settled before writeDocument runs; when no name can be had, the
    // exception leaves before anything is filled in.
    if (!rtf.PickNumberedDest(env.programFolder + u"/DP"_s))
        throw store::FileError(u"Nu pot scrie documentul "_s +
                               QDir::toNativeSeparators(env.programFolder + u"/DP0.rtf"_s) +
                               u" ... DP99.rtf"_s);
    contracts::writeDocument(rtf, dispositionReplacements(contract, rows, row));
    rtf.OpenDocument();
    log(services, u"Vizualizare/Listare DISPOZITIE DE PLATA "_s + contract.nume1);
    // The number in the name was picked by the filler, so the path has to be asked back from it.
    return rtf.RTFDest();
}

QString ListDispatchNote(reports::TExpXLSOLE& engine, const store::Environment& env,
                         const PaymentContract& contract, const store::ResultSet& rows, int row,
                         const contracts::DocumentServices& services) {
    const QString model = env.dataFolder + u"/Aviz.xls"_s;
    if (!engine.Open(model, false))
        throw reports::ReportError(u"Lipseste modelul "_s + QDir::toNativeSeparators(model));
    // Built once, since the same values go into each sheet.
    const auto markers = dispatchNoteMarkers(contract, rows, row);
    // Sheets count from 1, so the upper bound is included: a model with three sheets is filled as
    // 1, 2, 3. A sheet must be selected before its markers are replaced.
    for (int sheet = 1; sheet <= engine.sheetCount(); ++sheet) {
        engine.SelectSheet(sheet);
        for (const auto& [marker, value] : markers)
            engine.Replace(marker, value);
    }
    // The loop ends on the last sheet; the first is selected again so that the workbook is
    // finished with it in front.
    engine.SelectSheet(1);
    engine.Finish(true);
    log(services, u"Vizualizare/Listare AVIZ MARFA "_s + contract.nume1);
    return engine.workingFile();
}

QString ListPaymentDocument(reports::TRTFReplace& rtf, reports::TExpXLSOLE& engine,
                            const store::Environment& env, const PaymentContract& contract,
                            const store::ResultSet& rows, int row,
                            const contracts::DocumentServices& services) {
    // Only DispatchNote is singled out. A text for which documentOf gives None therefore also ends
    // up as a disposition.
    if (documentOf(rowText(rows, row, f::DOCJUS)) == PaymentDocument::DispatchNote)
        return ListDispatchNote(engine, env, contract, rows, row, services);
    return ListDisposition(rtf, env, contract, rows, row, services);
}

QString ListSituation(reports::TExportXLSModel& engine, const store::Environment& env,
                      const PaymentContract& contract, const store::ResultSet& rows,
                      const contracts::DocumentServices& services) {
    // The model is stored as a resource, while the engine opens it by path, so it is first copied
    // to a temporary file. An empty name means none could be made, and the short circuit then
    // skips the extraction.
    const QString copy = store::MakeTempFileName(env, u"SP"_s, u".xls"_s);
    if (copy.isEmpty() ||
        !store::ExtractResourceToFile(QLatin1String(SituationModelResource), copy))
        throw store::FileError(u"Nu pot scrie modelul "_s + QDir::toNativeSeparators(copy));
    // Removes the copy on each way out, including a failed OpenModel. It stands outside the try
    // block, so on an exception the engine is closed first and the file deleted afterwards; an
    // open file could not be deleted on Windows.
    struct RemoveCopy {
        QString path;
        ~RemoveCopy() { QFile::remove(path); }
    } removeCopy{copy};
    if (!engine.OpenModel(copy))
        throw reports::ReportError(u"Nu pot deschide modelul "_s + QDir::toNativeSeparators(copy));
    try {
        // The caller may supply the date, which gives a repeatable document; otherwise the system
        // date is used.
        const QDate today = services.today ? services.today() : QDate::currentDate();
        engine.ReplaceText(u"#UNITATEA"_s, contract.nume2);
        engine.ReplaceText(u"#ARENDATOR"_s, contract.nume1);
        engine.ReplaceText(u"#NRCON"_s, contract.numberWithSuffix());
        engine.ReplaceText(u"#DATACON"_s, dateText(contract.datacon));
        engine.ReplaceText(u"#DATAAZI"_s, dateText(today));
        engine.FillList(rows, 0);
        return engine.SaveAndShow();
    } catch (...) {
        // The engine outlives this call, so without closing it here a failed fill would leave the
        // model open in the caller's object.
        engine.close();
        throw;
    }
}

} // namespace payments
