#pragma once
// The conditions of the filtered lists ("Liste diverse"), as one table: each row names its
// caption, its controls, the table field it tests, the test and where its pick list comes from.
// The dialog lays out its controls from this table and the statement is built from it, so a new
// condition is one row. Only the fixed field names of the table ever reach the SQL text; every
// chosen value is a bound parameter. QtCore only.

#include <QDate>
#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace reports {

enum class ListKind { Contracts, Surfaces }; // "CONTRACTE", "SUPRAFETE"

enum class FilterTest {
    Text,   // the field equals the chosen text
    Number, // the field equals the chosen value as a number
    Range,  // first value <= field <= second value
};
enum class RangeKind { Integer, Date, Decimal };
enum class ListSource {
    None,         // a range: two edits, no list
    Distinct,     // the distinct non-empty values, in ascending order
    NumericOrder, // the distinct values in the order of their numeric value, empty ones kept
    Categories,   // the fixed list of land-use categories
};

struct FilterCondition {
    QLatin1StringView caption;
    QLatin1StringView control;     // the pick list, or the first edit of a range
    QLatin1StringView toControl;   // the second edit of a range
    QLatin1StringView indifferent; // the "Indiferent" radio button of a range
    QLatin1StringView field;       // a field of Contract or Parcele (store::schema names)
    bool parcel = false;           // tested only for "SUPRAFETE"
    FilterTest test = FilterTest::Text;
    RangeKind range = RangeKind::Integer;
    int digits = 0, decimals = 0; // the edits of a range
    ListSource list = ListSource::None;
    bool blankBeforeFirst = true; // " * indiferent *" rather than "* indiferent *"
    // A field tested together with this range when a value of its own condition is chosen
    // (the payment kind beside "Valoare").
    QLatin1StringView with;
};

// Every condition, in the order the statement tests them.
const QList<FilterCondition>& filterConditions();
const FilterCondition* filterCondition(const QString& field);

// The first item of a list, which sets no condition.
QString indifferentItem(const FilterCondition& condition);
// The fixed items of the category list after its first item.
const QStringList& landCategories();

struct FilterChoices {
    ListKind kind = ListKind::Contracts;
    // Field name -> the chosen value of its list (text, or a number for a Number test).
    QHash<QString, QVariant> values;
    // Field name -> both ends of a chosen range (qint64, double or QDate).
    QHash<QString, std::pair<QVariant, QVariant>> ranges;
};

struct FilterStatement {
    QString sql;
    QVariantList values;
};

// SELECT of every contract field (and, for "SUPRAFETE", every parcel field, parcels left-joined
// to their contracts) plus DURATA, the chosen conditions joined with " AND ", ordered by lessor
// and contract date. Choices naming no condition of the table, and parcel conditions of a
// contract list, are ignored.
FilterStatement buildFilterStatement(const FilterChoices& choices);

// A command-line value for a condition: the field's test decides its type. Dates as
// "dd.MM.yyyy" or "yyyy-MM-dd". An invalid QVariant when the text does not fit the test.
QVariant parseConditionValue(const FilterCondition& condition, const QString& text);

} // namespace reports
