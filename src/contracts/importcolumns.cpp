/*
 * Decides which column of an imported table fills which contract or parcel field. The static field
 * list is the shared reference: guessMapping proposes a mapping from the headers and then from the
 * cell values, applyMapOption corrects it one choice at a time, and missingFields tells what is
 * still needed. Headers and known names pass through the same normalisation before they are
 * compared, so accents, case and punctuation do not matter. A mapping holds zero-based column
 * numbers, and both functions that fill it keep a column from serving two fields.
 */
#include "contracts/importcolumns.h"

#include "contracts/importvalues.h"
#include "store/codes.h"
#include "store/schema.h"

#include <algorithm>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {

// The field's own name joins its accepted headers, so a table titled with the database names is
// recognised too. All names are normalised here, once, because score compares them as they stand.
ImportField entry(QLatin1StringView field, const QString& caption, QStringList headers,
                  bool parcel = false) {
    headers.append(QString(field));
    for (QString& h : headers)
        h = normalisedHeader(h);
    return {QString(field), caption, headers, parcel};
}

// How well `header` (normalised) names `field`: 2 exactly, 1 by its beginning, 0 not.
int score(const ImportField& field, const QString& header) {
    if (header.isEmpty())
        return 0;
    // The search goes on after a match by beginning, since a later name may still match exactly.
    int best = 0;
    for (const QString& h : field.headers) {
        if (header == h)
            return 2;
        // The space demands a whole word and the length keeps short names such as "nr" or "ha"
        // from claiming longer headers: "data contract semnat" matches "data contract", but "nr
        // crt" does not match "nr".
        if (h.size() >= 4 && header.startsWith(h + u' '))
            best = 1;
    }
    return best;
}

// True when most non-empty values of the column pass `test` (and at least one does).
template <typename Test>
bool mostly(const ImportTable& table, int column, Test test) {
    int filled = 0, passed = 0;
    // The first 500 rows are enough to judge a column and bound the work on a large table.
    const int rows = std::min(table.rowCount(), 500);
    for (int r = 0; r < rows; ++r) {
        const QVariant v = table.cell(r, column);
        if (!v.isValid() || v.toString().trimmed().isEmpty())
            continue;
        ++filled;
        passed += test(v) ? 1 : 0;
    }
    // At least 80% must pass, in whole numbers: 8 of 10 gives 80 >= 80 and is accepted, 7 of 10 is
    // not. The first condition refuses an empty column, where 0 >= 0 would hold.
    return passed > 0 && passed * 10 >= filled * 8;
}

} // namespace

QString normalisedHeader(const QString& text) {
    // Decomposing splits an accented letter into its base letter and a mark, so that the loop can
    // drop the mark alone: "Suprafața (ha)" becomes "suprafata ha".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toLower();
    QString out;
    out.reserve(decomposed.size());
    bool blankPending = false;
    for (const QChar c : decomposed) {
        // A mark is skipped without setting blankPending, otherwise it would break the word in
        // two.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber() && c.unicode() < 0x80) {
            // A run of other characters becomes one space, written only when a letter or digit
            // follows, so none stands at either end: " CNP / CUI: " gives "cnp cui".
            if (blankPending && !out.isEmpty())
                out += u' ';
            blankPending = false;
            out += c;
        } else {
            blankPending = true;
        }
    }
    return out;
}

const QList<ImportField>& importFields() {
    // The order matters: when two fields match a column equally well, guessMapping gives it to the
    // earlier one. The list is built once and never changed, so pointers into it stay valid.
    static const QList<ImportField> fields = {
        entry(f::NRCON, u"Numar contract"_s,
              {u"nr contract"_s, u"numar contract"_s, u"nr contractului"_s, u"contract nr"_s,
               u"numarul contractului"_s, u"nr"_s, u"numar"_s}),
        entry(f::NRCPER, u"Numar contract - continuare"_s, {u"sufix"_s, u"nr per"_s}),
        entry(f::DATACON, u"Data contract"_s,
              {u"data"_s, u"data contract"_s, u"data contractului"_s, u"din data"_s,
               u"data incheierii"_s, u"data incheiere"_s}),
        entry(f::EXPIRA, u"Data expirarii"_s,
              {u"expira"_s, u"data expirarii"_s, u"data expirare"_s, u"expirare"_s,
               u"valabil pana la"_s, u"pana la"_s}),
        entry(f::TIPCON, u"Tip contract"_s, {u"tip contract"_s, u"tipul contractului"_s}),
        entry(f::NUME1, u"Arendator"_s,
              {u"nume si prenume"_s, u"numele si prenumele"_s, u"arendator"_s, u"nume arendator"_s,
               u"proprietar"_s, u"nume"_s}),
        entry(f::CNP1, u"CNP arendator"_s,
              {u"cnp"_s, u"cnp arendator"_s, u"cnp cui"_s, u"cnp cod fiscal"_s, u"cod fiscal"_s}),
        entry(f::ADRESA1, u"Adresa"_s, {u"adresa"_s, u"domiciliu"_s, u"adresa arendator"_s}),
        entry(f::LOC1, u"Localitatea arendatorului"_s,
              {u"localitate arendator"_s, u"localitatea arendatorului"_s}),
        entry(f::JUD1, u"Judetul arendatorului"_s, {u"judet"_s, u"judetul"_s}),
        entry(f::TELEFON, u"Telefon"_s, {u"telefon"_s, u"tel"_s}),
        entry(f::EMAIL, u"E-mail"_s, {u"email"_s, u"e mail"_s, u"mail"_s}),
        entry(f::NUME2, u"Arendas"_s,
              {u"arendas"_s, u"nume arendas"_s, u"arendasul"_s, u"societate"_s}),
        entry(f::CNP2, u"CNP/CUI arendas"_s,
              {u"cnp arendas"_s, u"cui arendas"_s, u"cod fiscal arendas"_s, u"cui"_s}),
        entry(f::VALOARE, u"Valoare"_s, {u"valoare"_s, u"valoare contract"_s}),
        entry(f::TIPPLATA, u"Tip plata"_s, {u"tip plata"_s, u"mod plata"_s}),
        entry(f::ACTP, u"Act de proprietate"_s,
              {u"act proprietate"_s, u"act de proprietate"_s, u"titlu de proprietate"_s,
               u"titlu proprietate"_s}),
        entry(f::TARLADEN, u"Denumirea tarlalei"_s,
              {u"denumire tarla"_s, u"denumirea tarlalei"_s, u"tarla denumire"_s}, true),
        entry(f::TARLANR, u"Tarla"_s,
              {u"tarla"_s, u"tarla nr"_s, u"nr tarla"_s, u"tarlaua"_s, u"tarlaua numarul"_s}, true),
        entry(f::PARCNR, u"Parcela"_s,
              {u"parcela"_s, u"parcela nr"_s, u"nr parcela"_s, u"parcela numarul"_s}, true),
        entry(f::PARCDET, u"Parcela - detalii"_s, {u"detalii parcela"_s}, true),
        entry(f::SUPRAF, u"Suprafata (ha)"_s,
              {u"suprafata"_s, u"suprafata ha"_s, u"supraf"_s, u"ha"_s, u"suprafata hectare"_s},
              true),
        entry(f::BLOCF, u"Bloc fizic"_s, {u"bloc fizic"_s, u"bloc"_s}, true),
        entry(f::NRCAD, u"Numar cadastral"_s,
              {u"numar cadastral"_s, u"nr cadastral"_s, u"cadastral"_s}, true),
        entry(
            f::CATEG, u"Categoria de folosinta"_s,
            {u"categoria de folosinta"_s, u"categorie"_s, u"categoria"_s, u"categorie folosinta"_s},
            true),
        entry(f::LOCALIT, u"Localitatea parcelei"_s, {u"localitatea"_s, u"localitate"_s}, true),
    };
    return fields;
}

// Looks up the field name, not the caption or a header, ignoring case and outer blanks; null when
// the field is not importable.
const ImportField* importField(const QString& field) {
    for (const ImportField& e : importFields())
        if (e.field.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

int knownColumnCount(const QStringList& texts) {
    int n = 0;
    for (const QString& t : texts) {
        const QString h = normalisedHeader(t);
        // Counts texts, not distinct fields: "Nr" and "Numar" both name the contract number and
        // give 2.
        n += std::any_of(importFields().begin(), importFields().end(),
                         [&](const ImportField& e) { return score(e, h) > 0; })
                 ? 1
                 : 0;
    }
    return n;
}

ImportMapping guessMapping(const ImportTable& table) {
    ImportMapping mapping;
    // Shared by the passes below, so a column taken by its name is not taken again by its values.
    // It is indexed by header position, so the header must not be longer than columnCount().
    QList<bool> used(table.columnCount(), false);
    QStringList headers;
    for (const QString& h : table.header)
        headers.append(normalisedHeader(h));
    // Exact names first, then names by their beginning; each column goes to one field.
    for (const int wanted : {2, 1})
        for (const ImportField& e : importFields()) {
            // Every field gets its exact match before any match by beginning. In a single pass the
            // lessor, which comes earlier and accepts "nume", could take the column "Nume arendas"
            // from the lessee.
            if (mapping.contains(e.field))
                continue;
            for (int c = 0; c < headers.size(); ++c)
                if (!used[c] && score(e, headers[c]) == wanted) {
                    mapping.insert(e.field, c);
                    used[c] = true;
                    break;
                }
        }
    // Unnamed columns by their values: codes, then dates, then surfaces.
    const auto byValues = [&](const QList<QString>& fields, auto test) {
        for (const QString& field : fields) {
            if (mapping.contains(field))
                continue;
            // The leftmost free column that passes is taken, so the order of `fields` sets the
            // meaning: of two code columns, the first goes to CNP1 and the second to CNP2.
            for (int c = 0; c < table.columnCount(); ++c)
                if (!used[c] && mostly(table, c, test)) {
                    mapping.insert(field, c);
                    used[c] = true;
                    break;
                }
        }
    };
    byValues({QString(f::CNP1), QString(f::CNP2)}, [](const QVariant& v) {
        return store::CheckCnp(importText(v)) || store::CheckFiscalCode(importText(v));
    });
    byValues({QString(f::DATACON), QString(f::EXPIRA)}, [](const QVariant& v) {
        // A number held as a double is not counted as a date, so a column of amounts cannot become
        // DATACON or EXPIRA, whatever importDate makes of it.
        return v.typeId() != QMetaType::Double && importDate(v).isValid();
    });
    return mapping;
}

// Every error is thrown before the mapping is touched, so a refused option leaves it as it was.
void applyMapOption(ImportMapping& mapping, const ImportTable& table, const QString& option) {
    const qsizetype eq = option.indexOf(u'=');
    // Refuses both a missing "=" and an empty field name. Only the first "=" splits, so a column
    // title may contain one.
    if (eq <= 0)
        throw ImportError(u"Potrivirea \"%1\" trebuie scrisa CAMP=COLOANA."_s.arg(option));
    const ImportField* field = importField(option.left(eq));
    if (!field) {
        QStringList names;
        for (const ImportField& e : importFields())
            names.append(e.field);
        throw ImportError(u"Campul \"%1\" nu se importa; campurile sunt: %2."_s.arg(
            option.left(eq).trimmed(), names.join(u", "_s)));
    }
    const QString column = option.mid(eq + 1).trimmed();
    // "CAMP=" with nothing after it clears the field, which is how a wrong guess is undone.
    if (column.isEmpty()) {
        mapping.remove(field->field);
        return;
    }
    bool isNumber = false;
    const int number = column.toInt(&isNumber);
    int found = -1;
    // Positions are given from 1, so "3" means index 2, and a valid position wins over a header
    // with the same text. A number out of range is tried as a title: "2024" in a table of 12
    // columns.
    if (isNumber && number >= 1 && number <= table.columnCount()) {
        found = number - 1;
    } else {
        const QString wanted = normalisedHeader(column);
        for (int c = 0; c < table.columnCount() && found < 0; ++c)
            if (normalisedHeader(table.header[c]) == wanted)
                found = c;
    }
    if (found < 0)
        throw ImportError(u"Fisierul nu are coloana \"%1\"."_s.arg(column));
    // A column fills one field: the field it filled before loses it.
    for (auto it = mapping.begin(); it != mapping.end();)
        it = it.value() == found && it.key() != field->field ? mapping.erase(it) : std::next(it);
    // Also replaces the column this field had before.
    mapping.insert(field->field, found);
}

QString missingFields(const ImportMapping& mapping) {
    QStringList missing;
    // Only these four are required. Each must stay in importFields(), because the result of the
    // lookup is used without a null check.
    for (const QLatin1StringView field : {f::NRCON, f::DATACON, f::EXPIRA, f::NUME1})
        if (!mapping.contains(QString(field)))
            missing.append(importField(QString(field))->caption);
    if (missing.isEmpty())
        return {};
    return u"Nu stiu din ce coloana sa iau: %1. Alegeti coloanele in potrivire."_s.arg(
        missing.join(u", "_s));
}

} // namespace contracts
