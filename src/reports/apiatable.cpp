/*
 * Builds the agency table in stages: a query assembled from the choices, the stored model opened
 * and filled with its rows, then optional passes over the filled sheet. Those passes read the
 * cells of the workbook, not the result set, so they must run after FillList and depend on the
 * column constants matching the model. A pair of small functions keeps the details choice in the
 * settings.
 */
#include "reports/apiatable.h"

#include "reports/longlists.h"

#include "reports/reporterror.h"
#include "store/files.h"
#include "store/schema.h"

#include <QFile>
#include <QScopeGuard>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int FirstDataRow = 7; // the model's marker row
constexpr int ColumnA = 1, ColumnB = 2, ColumnE = 5, ColumnG = 7;
constexpr int ParcelColumn = 11;  // K: APARCNR
constexpr int SurfaceColumn = 13; // M: SUPRAF
constexpr int HeadingRow = 5;

QString cellString(const TExportXLSModel& engine, int row, int column) {
    const QVariant v = engine.ReadCell(row, column);
    return v.isValid() ? v.toString().trimmed() : QString();
}

// Each run of rows with the same agency parcel number gets the sum of its surfaces beside its
// last row.
void totalPerParcel(TExportXLSModel& engine) {
    engine.WriteCell(HeadingRow, ApiaParcelTotalColumn,
                     QString::fromLatin1(ApiaParcelTotalHeading));
    double sum = 0;
    for (int r = FirstDataRow; !cellString(engine, r, ColumnA).isEmpty(); ++r) {
        const QVariant surface = engine.ReadCell(r, SurfaceColumn);
        // A surface cell that does not hold a double adds nothing to the total.
        sum += surface.typeId() == QMetaType::Double ? surface.toDouble() : 0.0;
        // A run ends at the last row or where the next parcel number differs: surfaces 1.5 and 2.0
        // under one number write 3.5 beside the second row. Only neighbouring rows are compared,
        // so the rows must come ordered by parcel number.
        if (cellString(engine, r + 1, ColumnA).isEmpty() ||
            cellString(engine, r + 1, ParcelColumn) != cellString(engine, r, ParcelColumn)) {
            engine.WriteCell(r, ApiaParcelTotalColumn, sum);
            sum = 0;
        }
    }
}

// A contract's type, number and registration date and its lessor only on its first row.
void detailsOnFirstRowOnly(TExportXLSModel& engine) {
    int r = 1;
    const int last = engine.lastRow();
    // The list is taken to start at the first row whose column A contains a 1; if there is none, r
    // passes last and nothing is cleared.
    while (r <= last && !cellString(engine, r, ColumnA).contains(u'1'))
        ++r;
    QString previous;
    for (; r <= last && !cellString(engine, r, ColumnA).isEmpty(); ++r) {
        QString key;
        for (int c = ColumnB; c <= ColumnE; ++c)
            key += cellString(engine, r, c);
        // Columns B to E tell contracts apart; F and G are cleared with them without being
        // compared. A cleared row leaves previous as it was, so a third row of the same contract
        // still matches.
        if (key == previous) {
            for (int c = ColumnB; c <= ColumnG; ++c)
                engine.WriteCell(r, c, QVariant());
        } else {
            previous = key;
        }
    }
}

} // namespace

bool apiaNumbersValid(const ApiaChoices& choices) {
    return !choices.numbersOnly || choices.to >= choices.from;
}

bool apiaDetailsSetting(const store::Settings& settings) {
    return settings.ReadSetting(u"CONST"_s, u"DETCONAPIA"_s).trimmed().toUpper() == u"DA"_s;
}

void rememberApiaDetails(const store::Settings& settings, bool details) {
    settings.WriteSetting(u"CONST"_s, u"DETCONAPIA"_s, details ? u"DA"_s : u"NU"_s);
}

ApiaStatement apiaStatement(const ApiaChoices& choices, const QDate& today) {
    QString sql = u"SELECT P.SUPRAF, P.APARCNR, P.ACULTNR, P.BLOCF, C.SUPRAFT, C.EXPIRA, "
                  "C.NUME1, C.TIPCON, C.NRINREG, C.NRIPER, C.DATAINREG FROM "_s +
                  store::schema::Parcele + u" P JOIN "_s + store::schema::Contract +
                  u" C ON C.IDCON = P.IDCON WHERE C.EXPIRA > ?"_s;
    // The values are bound by position, so each one must be appended in the same order as its
    // question mark in the text.
    QVariantList values{today};
    if (!choices.lessee.isEmpty()) {
        sql += u" AND C.NUME2 = ?"_s;
        values << choices.lessee;
    }
    if (choices.numbersOnly) {
        sql += u" AND C.NRCON >= ? AND C.NRCON <= ?"_s;
        values << choices.from << choices.to;
    }
    sql += choices.byParcel ? u" ORDER BY P.APARCNR, C.NRINREG, C.NRIPER"_s
                            : u" ORDER BY C.DATAINREG, C.NRINREG, C.NRIPER"_s;
    return {sql, values};
}

void RapAPIA(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
             const ApiaChoices& choices, const QDate& today) {
    const ApiaStatement statement = apiaStatement(choices, today);
    // Queried before the model is opened, because fitListModel needs the row count.
    const store::ResultSet rows = db.query(statement.sql, statement.values);

    const QString copy = store::MakeTempFileName(env, u"Apia"_s, u".xls"_s);
    if (copy.isEmpty())
        throw ReportError(u"Nu se poate crea fisierul de lucru al modelului APIA."_s);
    // Set before the extraction, so the copy is also removed when one of the later steps throws.
    const auto removeCopy = qScopeGuard([&] { QFile::remove(copy); });
    if (!store::ExtractResourceToFile(u":/models/APIA.xls"_s, copy) || !engine.OpenModel(copy))
        throw ReportError(u"Modelul APIA nu poate fi deschis."_s);
    fitListModel(engine, env, u"APIA.xls"_s, copy, rows.rowCount(),
                 u"A.P.I.A. - Tabel Centralizator"_s);
    engine.FillList(rows);
    if (choices.byParcel)
        totalPerParcel(engine);
    if (!choices.details)
        detailsOnFirstRowOnly(engine);
}

} // namespace reports
