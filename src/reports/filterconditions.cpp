/*
 * Holds the table of filter conditions and turns a user's choices into one SELECT with bound
 * values. The helpers text, number and range build the rows of the table, which is created on
 * first use and then shared. buildFilterStatement walks that table rather than the choices, so the
 * order of the tests is fixed and an unknown field name never gets into the SQL.
 * parseConditionValue goes by the same table rows to give a typed text its type.
 */
#include "reports/filterconditions.h"

#include "store/schema.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

namespace {

FilterCondition text(QLatin1StringView caption, QLatin1StringView control, QLatin1StringView field,
                     bool parcel, ListSource list = ListSource::Distinct, bool blank = true) {
    FilterCondition c;
    c.caption = caption;
    c.control = control;
    c.field = field;
    c.parcel = parcel;
    c.test = FilterTest::Text;
    c.list = list;
    c.blankBeforeFirst = blank;
    return c;
}

// Number conditions are parcel conditions throughout; the pick list and the leading blank come
// from the defaults of text().
FilterCondition number(QLatin1StringView caption, QLatin1StringView control,
                       QLatin1StringView field) {
    FilterCondition c = text(caption, control, field, true);
    c.test = FilterTest::Number;
    return c;
}

// `list` keeps its default None, which is how filterListItems knows that a range has no items to
// offer.
FilterCondition range(QLatin1StringView caption, QLatin1StringView indifferent,
                      QLatin1StringView from, QLatin1StringView to, QLatin1StringView field,
                      bool parcel, RangeKind kind, int digits = 0, int decimals = 0) {
    FilterCondition c;
    c.caption = caption;
    c.indifferent = indifferent;
    c.control = from;
    c.toControl = to;
    c.field = field;
    c.parcel = parcel;
    c.test = FilterTest::Range;
    c.range = kind;
    c.digits = digits;
    c.decimals = decimals;
    return c;
}

QList<FilterCondition> makeConditions() {
    constexpr bool C = false, P = true;
    using K = RangeKind;
    FilterCondition value = range("Valoare"_L1, "Indif5"_L1, "Valoare0"_L1, "Valoare1"_L1,
                                  f::VALOARE, C, K::Decimal, 12, 4);
    // Set apart from the table because range() has no parameter for the companion field. The
    // companion must have a condition of its own in the table, as buildFilterStatement looks it up
    // there and uses the result without a null check.
    value.with = f::TIPPLATA;
    return {
        range("Numar Contract"_L1, "Indif1"_L1, "NrCon0"_L1, "NrCon1"_L1, f::NRCON, C, K::Integer,
              12),
        text("Tip Contract"_L1, "TipCon"_L1, f::TIPCON, C),
        range("Data Contractului"_L1, "Indif2"_L1, "DataCon0"_L1, "DataCon1"_L1, f::DATACON, C,
              K::Date),
        range("Data Expirarii"_L1, "Indif3"_L1, "Expira0"_L1, "Expira1"_L1, f::EXPIRA, C, K::Date),
        text("Mod de plata"_L1, "TipPlata"_L1, f::TIPPLATA, C, ListSource::Distinct, false),
        text("Arendator"_L1, "Nume1"_L1, f::NUME1, C),
        text("CNP/CF"_L1, "CNP1"_L1, f::CNP1, C),
        text("Adresa"_L1, "Adresa1"_L1, f::ADRESA1, C),
        text("Localitatea"_L1, "Loc1"_L1, f::LOC1, C),
        text("Arendas"_L1, "Nume2"_L1, f::NUME2, C),
        text("CNP/CF"_L1, "CNP2"_L1, f::CNP2, C),
        range("Suprafata Totala (ha)"_L1, "Indif4"_L1, "SuprafT0"_L1, "SuprafT1"_L1, f::SUPRAFT, C,
              K::Decimal, 10, 4),
        value,
        text("Tarla Denumire"_L1, "TarlaDen"_L1, f::TARLADEN, P),
        text("Act de proprietate"_L1, "Act"_L1, f::ACT, P),
        text("Numarul"_L1, "TarlaNr"_L1, f::TARLANR, P, ListSource::NumericOrder),
        number("Parcela Numarul"_L1, "ParcNr"_L1, f::PARCNR),
        number("Bloc Fizic Numarul"_L1, "BlocF"_L1, f::BLOCF),
        text("Nr.Cadastral"_L1, "NrCad"_L1, f::NRCAD, P),
        number("Identificare A.P.I.A. Parcela Nr."_L1, "AParcNr"_L1, f::APARCNR),
        text("Numar cultura"_L1, "ACultNr"_L1, f::ACULTNR, P),
        range("Suprafata Parcela (ha)"_L1, "Indif6"_L1, "Supraf0"_L1, "Supraf1"_L1, f::SUPRAF, P,
              K::Decimal, 10, 4),
        range("Suprafata Utila (ha)"_L1, "Indif7"_L1, "Supu0"_L1, "Supu1"_L1, f::SUPU, P,
              K::Decimal, 10, 4),
        text("Categoria"_L1, "Categ"_L1, f::CATEG, P, ListSource::Categories, false),
        text("Cultura"_L1, "Cultura"_L1, f::CULTURA, P),
        text("Localitatea"_L1, "Localit"_L1, f::LOCALIT, P, ListSource::Distinct, false),
    };
}

// The prefixes are the aliases that buildFilterStatement gives to the two tables, P for parcels
// and C for contracts; they have to change together.
QString column(const FilterCondition& c) {
    return (c.parcel ? u"P."_s : u"C."_s) + c.field;
}

} // namespace

// The list is built once and not changed afterwards, so the pointers handed out by filterCondition
// stay valid while the program runs.
const QList<FilterCondition>& filterConditions() {
    static const QList<FilterCondition> conditions = makeConditions();
    return conditions;
}

// Ignores case and returns null for a field without a condition.
const FilterCondition* filterCondition(const QString& field) {
    for (const FilterCondition& c : filterConditions())
        if (field.compare(c.field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString indifferentItem(const FilterCondition& condition) {
    return condition.blankBeforeFirst ? u" * indiferent *"_s : u"* indiferent *"_s;
}

const QStringList& landCategories() {
    return store::schema::landCategories();
}

FilterStatement buildFilterStatement(const FilterChoices& choices) {
    const bool surfaces = choices.kind == ListKind::Surfaces;
    // The lease term in whole years, as the lists print it.
    const QString duration = u"CAST(strftime('%Y', C.EXPIRA) AS INTEGER) - "
                             "CAST(strftime('%Y', C.DATACON) AS INTEGER) AS DURATA"_s;
    FilterStatement out;
    // DURATA subtracts calendar years: 2015-11-01 to 2020-10-31 gives 5. In the surfaces list the
    // left join keeps parcels without a contract, with NULL in the contract fields, but choosing a
    // contract condition drops them, since a comparison with NULL is not true.
    out.sql = surfaces
                  ? u"SELECT P.*, C.*, "_s + duration + u" FROM "_s + store::schema::Parcele +
                        u" P LEFT JOIN "_s + store::schema::Contract + u" C ON C.IDCON = P.IDCON"_s
                  : u"SELECT C.*, "_s + duration + u" FROM "_s + store::schema::Contract + u" C"_s;
    QStringList tests;
    for (const FilterCondition& c : filterConditions()) {
        if (c.parcel && !surfaces)
            continue;
        if (c.test == FilterTest::Range) {
            // The keys of the choices are matched with their case, unlike in filterCondition, so
            // they must be spelled exactly as the schema names.
            const auto it = choices.ranges.constFind(QString(c.field));
            if (it == choices.ranges.cend())
                continue;
            QString t = column(c) + u" >= ? AND "_s + column(c) + u" <= ?"_s;
            // Values are appended in the order of their question marks: both ends of the range,
            // then the companion value if there is one.
            out.values << it->first << it->second;
            // For "Valoare" with a payment kind chosen, the test becomes (C.VALOARE >= ? AND
            // C.VALOARE <= ? AND C.TIPPLATA = ?). The payment kind also has its own row in the
            // table, so it is tested and bound a second time there.
            if (!c.with.isEmpty() && choices.values.contains(QString(c.with))) {
                const FilterCondition* with = filterCondition(c.with);
                t += u" AND "_s + column(*with) + u" = ?"_s;
                out.values << choices.values.value(QString(c.with));
            }
            tests << u'(' + t + u')';
        } else if (choices.values.contains(QString(c.field))) {
            tests << u'(' + column(c) + u" = ?)"_s;
            out.values << choices.values.value(QString(c.field));
        }
    }
    // With nothing chosen there is no WHERE, and the list holds the whole table.
    if (!tests.isEmpty())
        out.sql += u" WHERE "_s + tests.join(u" AND "_s);
    out.sql += u" ORDER BY C.NUME1, C.DATACON"_s;
    return out;
}

QVariant parseConditionValue(const FilterCondition& condition, const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // This has to come before the look at `range`: a Text condition carries the default
    // RangeKind::Integer and would otherwise be parsed as a number. An empty text is a valid value
    // here, while the other tests reject it.
    if (condition.test == FilterTest::Text)
        return t;
    if (condition.test == FilterTest::Number || condition.range == RangeKind::Integer) {
        const qint64 n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    if (condition.range == RangeKind::Decimal) {
        const double d = t.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    // The day comes first: "01.02.2024" is 1 February. The ISO form is tried when this one fails.
    QDate d = QDate::fromString(t, u"dd.MM.yyyy"_s);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace reports
