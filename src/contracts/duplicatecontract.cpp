#include "contracts/duplicatecontract.h"

#include "contracts/contractlabel.h"
#include "sql/dberror.h"
#include "store/schema.h"

#include <QRegularExpression>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {

// INSERT INTO table (names of the row) VALUES (...), with `key` and `owner` replaced. The names
// are those the table file gave the SELECT; they are checked to be plain field names before
// they reach the statement text.
std::pair<QString, QVariantList> copyStatement(const QString& table, const store::ResultSet& rows,
                                               int row, const QHash<QString, QVariant>& replaced) {
    static const QRegularExpression plainName(u"^[A-Za-z_][A-Za-z0-9_]{0,10}$"_s);
    QStringList marks;
    QVariantList values;
    for (int c = 0; c < rows.fieldCount(); ++c) {
        const QString& name = rows.names[c];
        if (!plainName.match(name).hasMatch())
            throw store::DbError(
                u"Campul \"%1\" al tabelei %2 nu poate fi copiat."_s.arg(name, table));
        marks.append(u"?"_s);
        values.append(replaced.value(name.toUpper(), rows.rows[row][c]));
    }
    return {u"INSERT INTO "_s + table + u" ("_s + rows.names.join(u", "_s) + u") VALUES ("_s +
                marks.join(u", "_s) + u")"_s,
            values};
}

} // namespace

DuplicateContract::DuplicateContract(store::Database& db, const store::Settings& settings,
                                     platform::Interaction& ui)
    : m_db(db)
    , m_settings(settings)
    , m_ui(ui) {}

qint64 DuplicateContract::CopyConClick(ContractRegister& reg) {
    if (reg.currentContractRow() < 0)
        return -1;
    const QVariant source = reg.contract(f::IDCON);
    const QString label =
        numberSuffixDate(reg.contract(f::NRCON), reg.contract(f::NRCPER), reg.contract(f::DATACON));
    if (!platform::askYesNo(m_ui, u"Dublura Contract"_s,
                            u"\nDoriti sa adaugam o dublura la Contractul "_s + label + u" ?"_s))
        return -1;
    if (addLogEntry)
        addLogEntry(u"Adaugare dublura la Contractul "_s + label + u"."_s);

    // The rows as the files hold them now, parcels in file order.
    const store::ResultSet contract =
        m_db.query(u"SELECT * FROM "_s + store::schema::Contract + u" WHERE IDCON = ?"_s, {source});
    if (contract.rowCount() == 0)
        throw store::DbError(u"Contractul selectat nu mai exista in tabel."_s);
    const store::ResultSet parcels = m_db.query(u"SELECT * FROM "_s + store::schema::Parcele +
                                                    u" WHERE IDCON = ? ORDER BY rowid"_s,
                                                {source});

    // Identifiers first: a failure later only leaves numbers unused.
    const qint64 newId = m_settings.NextId(f::IDCON).toLongLong();
    std::vector<std::pair<QString, QVariantList>> statements;
    for (int r = 0; r < contract.rowCount(); ++r)
        statements.push_back(
            copyStatement(store::schema::Contract, contract, r, {{QString(f::IDCON), newId}}));
    for (int r = 0; r < parcels.rowCount(); ++r) {
        const qint64 idparc = m_settings.NextId(f::IDPARC).toLongLong();
        statements.push_back(
            copyStatement(store::schema::Parcele, parcels, r,
                          {{QString(f::IDCON), newId}, {QString(f::IDPARC), idparc}}));
    }

    m_db.execute(u"BEGIN"_s);
    try {
        for (const auto& [sql, values] : statements)
            m_db.execute(sql, values);
        m_db.execute(u"COMMIT"_s);
    } catch (...) {
        try {
            m_db.execute(u"ROLLBACK"_s);
        } catch (const store::DbError&) {
            // The transaction is already gone; the first error is the one to report.
        }
        throw;
    }

    reg.RefreshRegister();
    reg.selectContractById(newId);
    m_ui.message(u"Dublare contract"_s, u"\n Am adaugat o dublura la Contractul selectat."_s,
                 platform::Button::Ok, platform::MessageKind::Information);
    return newId;
}

} // namespace contracts
