/*
 * Fills spreadsheet models with register data and returns the path that saving gives. Each export
 * opens a model, replaces its # marks where it has such, fills in one result set, then saves and
 * shows the workbook. Two models are read from the data folder; the parcel model is unpacked from
 * the program's resources into a temporary file for the length of the export.
 */
#include "contracts/registerexports.h"

#include "contracts/nominaltable.h"
#include "reports/reporterror.h"
#include "store/files.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

RegisterExports::RegisterExports(store::Database& db, const store::Environment& env,
                                 platform::Interaction& ui, QString townHall)
    : m_db(db)
    , m_env(env)
    , m_ui(ui)
    , m_townHall(std::move(townHall)) {}

// Turns a failed open into an exception, so the exports can go on to fill the model without
// testing a result.
void RegisterExports::openModel(reports::TExportXLSModel& xls, const QString& path) {
    if (!xls.OpenModel(path))
        throw reports::ReportError(u"Nu pot deschide modelul "_s + QDir::toNativeSeparators(path) +
                                   u" !"_s);
}

QString RegisterExports::ExpConBClick(ContractRegister& reg) {
    reports::TExportXLSModel xls(m_ui, m_env.programFolder);
    openModel(xls, QDir(m_env.dataFolder).filePath(u"Expirate.xls"_s));
    xls.ReplaceText(u"#PRIMARIE"_s, m_townHall);
    xls.ReplaceText(u"#PERIOADA"_s, u" "_s);
    const QString type = reg.currentFilter().tipCon;
    // An empty type means that the filter does not restrict it, and the sheet says so in words.
    xls.ReplaceText(u"#TIPCON"_s, type.isEmpty() ? u"* indiferent *"_s : type);
    xls.FillList(reg.shownContracts());
    return xls.SaveAndShow();
}

QString RegisterExports::TabConBClick(ContractRegister& reg) {
    // The table is finished before the model is opened, so an error while building it leaves no
    // workbook begun.
    const store::ResultSet table = NominalTable(m_db, m_ui).build(reg.shownContracts());
    reports::TExportXLSModel xls(m_ui, m_env.programFolder);
    openModel(xls, QDir(m_env.dataFolder).filePath(u"TabNom.xls"_s));
    xls.FillList(table);
    return xls.SaveAndShow();
}

QString RegisterExports::ExpParcXLSBClick(ContractRegister& reg) {
    const store::ResultSet parcels = reg.currentParcels();
    // Without parcels the user gets a message and the caller an empty path, before any temporary
    // file is made.
    if (parcels.rowCount() == 0) {
        m_ui.message(u"Export parcele"_s, u"Nu aveti nici o parcela introdusa!"_s,
                     platform::Button::Ok, platform::MessageKind::Error);
        return {};
    }
    const QString model = store::MakeTempFileName(m_env, u"DetCon"_s, u".xls"_s);
    if (model.isEmpty() || !store::ExtractResourceToFile(u":/models/DETCON.xls"_s, model))
        throw reports::ReportError(u"Nu pot scrie modelul DetCon in "_s +
                                   QDir::toNativeSeparators(m_env.programFolder) + u" !"_s);
    reports::TExportXLSModel xls(m_ui, m_env.programFolder);
    // The returned path is worked out before the guard runs, so the temporary model still exists
    // during SaveAndShow and is deleted afterwards, also when openModel throws.
    const auto removeModel = qScopeGuard([&] { QFile::remove(model); });
    openModel(xls, model);
    xls.ReplaceText(u"#NUME1"_s, reg.contract(f::NUME1).toString());
    xls.FillList(parcels);
    return xls.SaveAndShow();
}

} // namespace contracts
