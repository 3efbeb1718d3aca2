/*
 * Turns chosen conditions into a filled workbook: the choices become a statement with bound
 * values, its rows are sorted again in memory, and the model of that list kind and number is
 * opened and filled. Filling, showing and restoring all get their path from filterModelFile, so
 * they act on the same file in the data folder. Nothing is kept between calls; the models on disk
 * are the only shared state.
 */
#include "reports/filteredlist.h"

#include "reports/longlists.h"
#include "reports/romanianrows.h"

#include "store/files.h"
#include "store/lookup.h"
#include "store/schema.h"
#include "store/supportfiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace reports {

using namespace Qt::Literals::StringLiterals;
using platform::Button;
using platform::MessageKind;

// An out-of-range number is clamped rather than refused: 0 gives the first model and 7 the third.
// Model 2 becomes index 1, so Expirate2.xls or Filtrare2.xls.
QString filterModelFile(const store::Environment& env, ListKind kind, int model) {
    static const QString contracts[] = {u"Expirate1.xls"_s, u"Expirate2.xls"_s, u"Expirate.xls"_s};
    static const QString surfaces[] = {u"Filtrare1.xls"_s, u"Filtrare2.xls"_s, u"Filtrare.xls"_s};
    const int i = std::clamp(model, 1, 3) - 1;
    return QDir(env.dataFolder).filePath(kind == ListKind::Contracts ? contracts[i] : surfaces[i]);
}

QStringList filterListItems(store::Database& db, const FilterCondition& condition) {
    QStringList items{indifferentItem(condition)};
    const QString table =
        condition.parcel ? QString(store::schema::Parcele) : QString(store::schema::Contract);
    switch (condition.list) {
    // A range has no pick list, so even the first item is left out.
    case ListSource::None:
        return {};
    case ListSource::Categories:
        return items + landCategories();
    case ListSource::Distinct:
        return items + store::DistinctValues(db, table, {}, condition.field);
    // Ties in the numeric value, such as "7" and "07", are put in order by their text, so the list
    // comes out the same each time. Names cannot be bound as parameters, so the field and table
    // are joined into the SQL and must come from the fixed condition table.
    case ListSource::NumericOrder: {
        // Tarla numbers are text: "2", "9", "10" in the order of their value, empty ones kept.
        const store::ResultSet rows =
            db.query(u"SELECT DISTINCT "_s + condition.field + u" FROM "_s + table +
                     u" ORDER BY CAST("_s + condition.field + u" AS REAL), "_s + condition.field);
        for (const QVariantList& row : rows.rows)
            items << row.value(0).toString();
        return items;
    }
    }
    // Reached only for a value outside the enumeration; each ListSource returns above.
    return items;
}

bool CreazaRaport(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                  const QString& commune, const FilterChoices& choices, int model,
                  platform::Interaction& ui) {
    // The rows are read before the model is opened because their number decides whether the .xls
    // can hold the list.
    const FilterStatement statement = buildFilterStatement(choices);
    store::ResultSet rows = db.query(statement.sql, statement.values);
    sortRowsByName(rows, {u"NUME1"_s, u"DATACON"_s});
    const QString file = filterModelFile(env, choices.kind, model);
    if (!QFileInfo::exists(file))
        store::ExtractSupportFiles(env);
    if (!engine.OpenModel(file)) {
        ui.message(u"Creare raport"_s,
                   u"Fisierul model "_s + QDir::toNativeSeparators(file) +
                       u" este deschis!\nInchideti Excelul si reincercati!"_s,
                   Button::Ok, MessageKind::Error);
        return false;
    }
    // The condition table must keep a row for TIPCON: its first item is the heading when no type
    // was chosen.
    const FilterCondition* type = filterCondition(store::schema::f::TIPCON);
    const QVariant chosenType = choices.values.value(QString(store::schema::f::TIPCON));
    engine.ReplaceText(u"#PRIMARIE"_s, commune);
    engine.ReplaceText(u"#TIPCON"_s,
                       chosenType.isValid() ? chosenType.toString() : indifferentItem(*type));
    // The delivered model the data folder's copy began as (Expirate1.xls is Expirate.xls).
    QString delivered;
    // Without a match the name stays empty, and a list too long for the .xls is then refused
    // instead of going into a twin.
    for (const store::SupportFile& m : store::SupportModels())
        if (m.file.compare(QFileInfo(file).fileName(), Qt::CaseInsensitive) == 0)
            delivered = QFileInfo(store::SupportResource(m)).fileName();
    fitListModel(engine, env, delivered, file, rows.rowCount(), u"Liste diverse"_s);
    engine.FillList(rows);
    return true;
}

void ArataModel(const store::Environment& env, ListKind kind, int model,
                platform::Interaction& ui) {
    const QString file = filterModelFile(env, kind, model);
    if (!QFileInfo::exists(file))
        store::ExtractSupportFiles(env);
    ui.openDocument(file);
}

void Refamodel(const store::Environment& env, ListKind kind, int model, platform::Interaction& ui) {
    const QString file = filterModelFile(env, kind, model);
    // Deleting comes first: it is also the test that the file is free, and on failure the function
    // returns before anything is written over the user's model.
    if (!store::DeleteFileIfFree(file)) {
        ui.message(u"Refacere model"_s, u"Inchideti mai intai Excelul!"_s, Button::Ok,
                   MessageKind::Error);
        return;
    }
    store::ExtractSupportFiles(env);
    ui.message(u"Refacere model"_s, u"Modelul Excel a fost inlocuit cu cel initial!"_s, Button::Ok,
               MessageKind::Information);
}

} // namespace reports
