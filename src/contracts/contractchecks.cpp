/*
 * Supplies the contract editor with start values and lessee codes, and decides whether a contract
 * may be saved. save() runs checkFields() first, which needs no table and rewrites the values in
 * place, and only then queries the Contract table, so the queries compare cleaned values. A
 * refusal names the field at fault, while a shared title deed or an overlapping contract of the
 * same parties is a question the user may answer with yes. Remembered values travel through the
 * TEMP settings from save() to rememberedValues().
 */
#include "contracts/contractchecks.h"
#include "store/schema.h"

#include "sql/text.h"
#include "store/codes.h"

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr auto Temp = "TEMP"_L1;
const QString DateFormat = u"dd.MM.yyyy"_s;

// Puts the cleaned text back under its key, so the key exists afterwards even if it was absent
// before.
QString cleaned(FieldValues& v, QLatin1StringView field) {
    const QString key = field;
    const QString c = store::CleanText(v.value(key).toString());
    v.insert(key, c);
    return c;
}

// A code is optional: the empty text passes, anything else must be a valid personal or fiscal
// code.
bool codeAccepted(const QString& code) {
    return code.isEmpty() || store::CheckCnp(code) || store::CheckFiscalCode(code);
}
} // namespace

ContractChecks::ContractChecks(store::Database& db, const store::Settings& settings,
                               platform::Interaction& ui)
    : m_db(db)
    , m_settings(settings)
    , m_ui(ui) {}

FieldValues ContractChecks::rememberedValues() const {
    FieldValues v;
    for (const QLatin1StringView key : {f::DATACON, f::EXPIRA}) {
        // The format must stay the one save() writes with, or each remembered date would fall back
        // to today.
        QDate d = QDate::fromString(m_settings.ReadSetting(Temp, QLatin1String(key)), DateFormat);
        v.insert(QLatin1String(key), d.isValid() ? d : today());
    }
    for (const QLatin1StringView key : {f::NUME1, f::CNP1, f::NUME2, f::CNP2})
        v.insert(QLatin1String(key), m_settings.ReadSetting(Temp, QLatin1String(key)));
    return v;
}

void ContractChecks::openLesseeLookup() {
    m_lessees.clear();
    // Grouping by both columns gives a lessee with two codes two rows; codeOfLessee() then returns
    // the one that comes first.
    const store::ResultSet pairs =
        m_db.query(u"SELECT NUME2, CNP2 FROM Contract GROUP BY NUME2, CNP2 ORDER BY NUME2"_s);
    for (const QVariantList& row : pairs.rows)
        m_lessees.append({row[0].toString(), row[1].toString()});
    m_lookupOpen = true;
}

std::optional<QString> ContractChecks::codeOfLessee(const QString& name) const {
    if (!m_lookupOpen)
        return std::nullopt;
    for (const auto& [lessee, code] : m_lessees)
        if (lessee == name)
            return code;
    return std::nullopt;
}

// Stops at the first refusal, so the order decides which message the user sees, and fields not yet
// reached stay as typed.
SaveResult ContractChecks::checkFields(FieldValues& v) {
    // Text that is not a whole number converts to 0 and is refused with it: "12A" fails just like
    // "0".
    if (v.value(f::NRCON).toString().trimmed().toLongLong() < 1)
        return SaveResult::refused(f::NRCON, u"Numar de contract incorect!"_s);
    v.insert(f::NRCON, v.value(f::NRCON).toString().trimmed().toLongLong());
    cleaned(v, f::NRCPER);
    const QDate dataCon = date(v, f::DATACON), expira = date(v, f::EXPIRA);
    // Equal dates are refused too: the end must come after the start.
    if (dataCon >= expira)
        return SaveResult::refused(f::EXPIRA, u"Data Expirarii incorecta!"_s);
    v.insert(f::NRINREG, normalisedNumber(v.value(f::NRINREG).toString(), 0));
    v.insert(f::VALOARE, normalisedNumber(v.value(f::VALOARE).toString(), 4));
    for (const QLatin1StringView field : {f::NRIPER, f::TIPCON, f::NUME1, f::TELEFON, f::EMAIL,
                                          f::CNP1, f::NUME2, f::CNP2, f::ACTP})
        cleaned(v, field);

    if (text(v, f::TIPCON).isEmpty())
        return SaveResult::refused(f::TIPCON, u"Nu ati scris Tipul de contract !"_s);
    // Measured after cleaning, so padding does not count: two characters are refused, three pass.
    if (text(v, f::NUME1).size() <= 2)
        return SaveResult::refused(f::NUME1, u"Nume incorect!"_s);
    if (text(v, f::NUME2).size() <= 2)
        return SaveResult::refused(f::NUME2, u"Nume incorect!"_s);
    if (!codeAccepted(text(v, f::CNP1)))
        return SaveResult::refused(f::CNP1, u"CNP/Cod Fiscal incorect!"_s);
    if (!codeAccepted(text(v, f::CNP2)))
        return SaveResult::refused(f::CNP2, u"CNP/Cod Fiscal incorect!"_s);
    // Only a percentage has an upper limit: 100 passes, 100.5 is refused, and the same 100.5 under
    // another payment kind is accepted.
    const double value = v.value(f::VALOARE).toString().toDouble();
    if (text(v, f::TIPPLATA) == "PROCENT"_L1 && value > 100)
        return SaveResult::refused(f::VALOARE, u"Ce avioane mi-ati scris aici ?!"_s);
    const QString email = text(v, f::EMAIL);
    if (!email.isEmpty() && !store::CheckEmailAddress(email))
        return SaveResult::refused(f::EMAIL, u"E-mail incorect!"_s);
    cleaned(v, f::OBS);
    return SaveResult::saved();
}

// Expects the text left by checkFields(); text that does not parse would become 0.
void ContractChecks::storedNumbers(FieldValues& v) {
    v.insert(f::NRINREG, v.value(f::NRINREG).toString().toLongLong());
    v.insert(f::VALOARE, v.value(f::VALOARE).toString().toDouble());
}

SaveResult ContractChecks::save(FieldValues& v, const QString& id, const QString& header) {
    if (const SaveResult fields = checkFields(v); !fields.isSaved())
        return fields;
    const QDate dataCon = date(v, f::DATACON), expira = date(v, f::EXPIRA);
    // Keeps the contract being modified out of the queries below, where it would otherwise find
    // itself.
    const qint64 self = id.toLongLong();
    // Only contracts ending today or later count, so one that ended yesterday no longer blocks its
    // number.
    const QVariant duplicate = m_db.scalar(
        u"SELECT COUNT(*) FROM Contract WHERE IDCON <> ? AND EXPIRA >= ? AND DATACON = ? "
        "AND NRCON = ? AND NRCPER = ? AND NUME1 = ?"_s,
        {self, today(), dataCon, v.value(f::NRCON), text(v, f::NRCPER), text(v, f::NUME1)});
    if (duplicate.toLongLong() > 0)
        return SaveResult::refused(f::NRCON, u"Mai exista un contract activ cu acelasi numar!"_s);

    const QString actp = text(v, f::ACTP);
    // Without this test, contracts with no title deed would all match one another.
    if (!actp.isEmpty()) {
        const store::ResultSet same = m_db.query(
            u"SELECT NRCON FROM Contract WHERE IDCON <> ? AND DATACON < ? AND ACTP = ?"_s,
            {self, expira, actp});
        if (same.rowCount() > 0) {
            const QString message = u"\nActul de proprietate "_s + actp +
                                    u"\nmai exista la Contractul nr."_s +
                                    same.rows[0][0].toString() + u" !\nContinuati asa?"_s;
            if (!platform::askYesNo(m_ui, u"Verificare Contract"_s, message,
                                    platform::MessageKind::Warning))
                return SaveResult::declined();
        }
    }

    // Two periods overlap when each starts before the other ends. Both comparisons are strict, so
    // a contract starting on the very day another one ends raises no question.
    const QVariant overlap = m_db.scalar(
        u"SELECT COUNT(*) FROM Contract WHERE IDCON <> ? AND EXPIRA > ? AND DATACON < ? "
        "AND CNP1 = ? AND CNP2 = ?"_s,
        {self, dataCon, expira, text(v, f::CNP1), text(v, f::CNP2)});
    if (overlap.toLongLong() > 0 &&
        !platform::askYesNo(m_ui, header,
                            u"Mai exista acest CNP arendas la un contract activ!\nContinuam asa?"_s,
                            platform::MessageKind::Warning))
        return SaveResult::declined();

    // Reached only after every check and question has passed, so a refused or declined contract
    // does not replace the remembered values; a modified one does not either.
    if (id == store::schema::NewRecordId) {
        m_settings.WriteSetting(Temp, f::DATACON, dataCon.toString(DateFormat));
        m_settings.WriteSetting(Temp, f::EXPIRA, expira.toString(DateFormat));
        for (const QLatin1StringView key : {f::NUME1, f::CNP1, f::NUME2, f::CNP2})
            m_settings.WriteSetting(Temp, QLatin1String(key), text(v, QLatin1String(key)));
    }
    // The register writes numbers as numbers.
    storedNumbers(v);
    return SaveResult::saved();
}

} // namespace contracts
