#include "contracts/surfacecheck.h"

#include "reports/reporterror.h"
#include "reports/romanianrows.h"
#include "reports/texportxlsmodel.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace contracts {

using namespace Qt::Literals::StringLiterals;

SurfaceCheck::SurfaceCheck(store::Database& db, const store::Environment& env,
                           platform::Interaction& ui)
    : m_db(db)
    , m_env(env)
    , m_ui(ui) {}

store::ResultSet SurfaceCheck::rows() {
    // Grouped by the contract's identifier as well, so that a duplicate (same description,
    // another IDCON) is its own row with its own parcels.
    store::ResultSet rows =
        m_db.query(u"SELECT A.NUME1, A.NUME2, A.SUPRAFT, A.NRCON, A.NRCPER, A.DATACON, "
                   "SUM(B.SUPRAF) AS SUPPARC\n"
                   "FROM Contract A FULL OUTER JOIN Parcele B ON A.IDCON = B.IDCON\n"
                   "GROUP BY A.IDCON, A.NUME1, A.NUME2, A.SUPRAFT, A.NRCON, A.NRCPER, "
                   "A.DATACON\n"
                   "ORDER BY A.NUME1, A.NUME2, A.IDCON"_s);
    // Names in Romanian order; the statement's order by IDCON stays within equal names.
    reports::sortRowsByName(rows, {u"NUME1"_s, u"NUME2"_s});
    return rows;
}

QString SurfaceCheck::CheckSup() {
    const store::ResultSet data = rows();
    const QString model = store::MakeTempFileName(m_env, u"VerSup"_s, u".xls"_s);
    if (model.isEmpty() || !store::ExtractResourceToFile(u":/models/CHECKSUP.xls"_s, model))
        throw reports::ReportError(u"Nu pot scrie modelul CheckSup in "_s +
                                   QDir::toNativeSeparators(m_env.programFolder) + u" !"_s);
    const auto removeModel = qScopeGuard([&] { QFile::remove(model); });
    reports::TExportXLSModel xls(m_ui, m_env.programFolder);
    if (!xls.OpenModel(model))
        throw reports::ReportError(u"Nu pot deschide modelul CheckSup!"_s);
    // Zero surfaces are written as the number 0, so that the difference formula computes (a
    // "-" text would make it an error value).
    xls.ZeroValue = 0.0;
    xls.FillList(data);
    return xls.SaveAndShow();
}

} // namespace contracts
