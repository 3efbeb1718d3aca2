/*
 * Holds one contract's payment rows in memory and writes the changes made to them. Adding,
 * changing and deleting all end in run(), which executes one statement and then reads the list
 * again, so the rows, the balance and the current row follow the table instead of being patched in
 * place. Editors are callbacks that return values or nothing, and nothing means no write. The
 * model is given a pointer to the rows kept here, so the two must be reset together.
 */
#include "payments/paymentsregister.h"

#include "payments/paymentstatements.h"
#include "store/schema.h"

#include <cmath>

namespace payments {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

// The database, environment, settings and interaction are kept as references and must outlive this
// object.
PaymentsRegister::PaymentsRegister(store::Database& db, const store::Environment& env,
                                   const store::Settings& settings, platform::Interaction& ui,
                                   QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_env(env)
    , m_settings(settings)
    , m_ui(ui) {}

void PaymentsRegister::ShowForContract(const PaymentContract& contract) {
    m_contract = contract;
    reload(-1);
}

void PaymentsRegister::close() {
    // The model lets go of the rows before they are replaced, since it was given a pointer to
    // them. The contract is kept, because reload() calls this and then reads its id.
    m_model.clear();
    m_rows = {};
    m_current = -1;
    m_balanceCents = 0;
    Q_EMIT changed();
}

// The list is emptied first, so a failing query leaves it empty while the error goes to the
// caller. Listeners therefore get changed() twice on success: once for the empty list and once for
// the filled one. A negative selectId asks for no particular row.
void PaymentsRegister::reload(qint64 selectId, bool selectLast) {
    close();
    const auto [sql, values] = listStatement(m_contract.idcon);
    store::ResultSet rows = m_db.query(sql, values);
    // Positions are looked up once, before the loop. The two computed columns go at the end, so
    // these positions stay valid; names, kinds and every row must grow by the same two entries.
    const int tip = rows.indexOf(f::TIPPLATA), buc = rows.indexOf(f::BUC),
              pretu = rows.indexOf(f::PRETU), deplata = rows.indexOf(f::DEPLATA),
              plata = rows.indexOf(f::PLATA), id = rows.indexOf(f::IDPLATA);
    rows.names << QLatin1String(TipPlataText) << QLatin1String(Brut);
    rows.kinds << store::ColumnKind::Text << store::ColumnKind::Real;
    // Each value is rounded to whole bani before summing: 100.10 due and 30.05 paid add 10010 -
    // 3005 = 7005, shown as 70.05.
    qint64 cents = 0;
    int select = -1;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList& row = rows.rows[r];
        const QVariant kind = row[tip];
        // Only 0 and 1 have a text; a null or any other value shows as empty.
        const QString kindText = !kind.isValid()          ? QString()
                                 : kind.toLongLong() == 0 ? u"numerar"_s
                                 : kind.toLongLong() == 1 ? u"produse"_s
                                                          : QString();
        row << kindText << row[pretu].toDouble() * row[buc].toDouble();
        // The sum is kept in bani so that it never shows "-0.00" or drifts.
        cents += std::llround(row[deplata].toDouble() * 100.0) -
                 std::llround(row[plata].toDouble() * 100.0);
        if (selectId >= 0 && row[id].toLongLong() == selectId)
            select = r;
    }
    m_rows = std::move(rows);
    m_balanceCents = cents;
    // All rows are listed in query order, so a row number in the model is also the row number in
    // m_rows.
    QList<int> all;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        all.append(r);
    m_model.reset(&m_rows, all);
    // An id that was asked for but not found falls back to the last row, which is -1 in an empty
    // list.
    if (selectLast || (select < 0 && selectId >= 0))
        select = m_rows.rowCount() - 1;
    // With no selection the first row becomes current, or -1 when there are no rows. After a
    // delete that leaves three rows, selectLast gives row 2.
    m_current = select >= 0 ? select : (m_rows.rowCount() > 0 ? 0 : -1);
    Q_EMIT changed();
}

void PaymentsRegister::run(const std::pair<QString, QVariantList>& statement, qint64 selectId,
                           bool selectLast) {
    try {
        m_db.execute(statement.first, statement.second);
    } catch (...) {
        // The list shows what the table holds, whatever the statement did.
        try {
            reload(selectId, selectLast);
        } catch (...) {
        }
        // Passes on the statement's own exception; an error from the reload above is swallowed so
        // that it cannot hide the first one.
        throw;
    }
    reload(selectId, selectLast);
}

// A row outside the list means no current row. Setting the same row again emits nothing, so a
// listener that sets the row while handling changed() does not loop.
void PaymentsRegister::setCurrentRow(int row) {
    const int r = row >= 0 && row < m_rows.rowCount() ? row : -1;
    if (r == m_current)
        return;
    m_current = r;
    Q_EMIT changed();
}

QVariant PaymentsRegister::current(QLatin1StringView field) const {
    return m_current < 0 ? QVariant() : m_rows.value(m_current, field);
}

PaymentValues PaymentsRegister::currentPaymentValues() const {
    PaymentValues v;
    v.kind = current(f::DOCJUS).toString();
    // A kind text that is not in the list gives index -1, which marks a typed kind.
    v.kindIndex = int(documentKinds().indexOf(v.kind));
    v.number = current(f::NRP).toString();
    v.date = current(f::DATAP).toDate();
    // A null year stays an empty text; converting it directly would show "0".
    const QVariant year = current(f::ANAFERENT);
    v.year = year.isValid() ? QString::number(year.toLongLong()) : QString();
    v.product = current(f::PRODUS).toString();
    v.unit = current(f::UM).toString();
    v.price = generalNumber(current(f::PRETU).toDouble());
    v.quantity = generalNumber(current(f::BUC).toDouble());
    v.amount = generalNumber(current(f::PLATA).toDouble());
    return v;
}

QString PaymentsRegister::restText() const {
    return amountText(balance());
}

PaymentButtons PaymentsRegister::buttons() const {
    PaymentButtons b;
    const bool writable = !m_env.readOnly;
    const bool any = m_rows.rowCount() > 0 && m_current >= 0;
    b.add = writable;
    b.remove = any && writable;
    b.listSituation = any;
    // Rows of amounts due are stored with PLATA 0, so this test keeps them out of the payment
    // editor. changePayment() and deleteCurrent() check these same flags before acting.
    b.change = any && writable && current(f::PLATA).toDouble() > 0;
    const PaymentDocument doc = documentOf(current(f::DOCJUS).toString());
    if (any && doc == PaymentDocument::Disposition) {
        b.listDocument = true;
        b.documentCaption = u"Listeaza Dispozitie"_s;
    } else if (any && doc == PaymentDocument::DispatchNote) {
        b.listDocument = true;
        b.documentCaption = u"Listeaza Aviz"_s;
    }
    return b;
}

void PaymentsRegister::log(const QString& text) {
    if (addLogEntry)
        addLogEntry(text);
}

void PaymentsRegister::addAmountDue(const AmountDueEditor& editor) {
    const std::optional<AmountDueValues> due = editor(m_contract);
    if (!due)
        return;
    log(u"Adaugare DE PLATA "_s + generalNumber(due->net) + u"lei, la Contract "_s +
        m_contract.nrcon);
    // The id is requested only after the editor has accepted, so a cancelled dialog asks for none.
    // It also makes the new row current after the reload.
    const qint64 id = m_settings.NextId(f::IDPLATA).toLongLong();
    run(insertRow(amountDueRow(id, m_contract, *due)), id);
}

void PaymentsRegister::addPayment(const PaymentEditor& editor) {
    const std::optional<PaymentValues> payment = editor(true, std::nullopt, restText());
    if (!payment)
        return;
    const qint64 id = m_settings.NextId(f::IDPLATA).toLongLong();
    log(u"Adaugare PLATA: "_s + payment->kind + u" nr."_s + payment->number + u"="_s +
        payment->amount + u" lei"_s);
    run(insertRow(paymentRow(id, m_contract, *payment)), id);
}

void PaymentsRegister::changePayment(const PaymentEditor& editor) {
    if (!buttons().change)
        return;
    // Id and kind are read before the editor opens, so the update goes to the row the user started
    // from, and the log names the kind as it was stored.
    const qint64 id = current(f::IDPLATA).toLongLong();
    const QString storedKind = current(f::DOCJUS).toString();
    const std::optional<PaymentValues> payment = editor(false, currentPaymentValues(), restText());
    if (!payment)
        return;
    log(u"Modificare PLATA: "_s + storedKind + u" nr."_s + payment->number + u"="_s +
        payment->amount + u" lei"_s);
    run(updatePayment(id, paymentRow(id, m_contract, *payment)), id);
}

void PaymentsRegister::deleteCurrent() {
    if (!buttons().remove)
        return;
    if (!platform::askYesNo(m_ui, u"Stergere plata"_s, u"\nDoriti sa stergeti linia selectata?"_s))
        return;
    // The entry is composed while the row is still current, because run() replaces the list.
    log(u"Stergere DE PLATA/PLATA "_s + current(f::DOCJUS).toString() + u" nr."_s +
        current(f::NRP).toString());
    // The deleted id cannot be selected again, so the last remaining row is asked for instead.
    run(deleteRow(current(f::IDPLATA).toLongLong()), -1, true);
}

} // namespace payments
