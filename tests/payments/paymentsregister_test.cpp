// The payments register on a real data folder: the list and its balance, the enabled states and
// the caption of "Listeaza Act", the rows each action writes (read back through SQL), the
// change-log texts, and a damaged table.
#include "paymentsfixture.h"

#include "sql/dberror.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;
using namespace payments;
namespace f = store::schema::f;

namespace {

using Register = PaymentsFixture;

TEST_F(Register, contractWithoutRowsOffersOnlyAdd) {
    // Were the list not filtered by contract, this row would show up in the count and its 500 in
    // the balance.
    insertRow(1, 99, u"ALT CONTRACT"_s, {2024, 1, 1}, 500, 0); // another contract's row
    reg->ShowForContract(contract);
    EXPECT_EQ(reg->rows().rowCount(), 0);
    EXPECT_EQ(reg->restText(), u"0.00"_s);
    const PaymentButtons b = reg->buttons();
    EXPECT_TRUE(b.add);
    EXPECT_FALSE(b.remove || b.change || b.listDocument || b.listSituation);
    EXPECT_EQ(b.documentCaption, u"Listeaza Act"_s);
}

TEST_F(Register, buttonsFollowTheCurrentRow) {
    insertRow(1, 7, u"Contract 12/A/01.10.2010"_s, {2024, 10, 1}, 1880, 0);
    insertRow(2, 7, u"ORDIN DE PLATA"_s, {2024, 10, 2}, 0, 500, u"OP1"_s);
    insertRow(3, 7, u"DISPOZITIE DE PLATA"_s, {2024, 10, 3}, 0, 300, u"4"_s);
    insertRow(4, 7, u"PLATA IN PRODUSE"_s, {2024, 10, 4}, 0, 200, u"1"_s);
    insertRow(5, 7, u"DISPOZITIE DE PLATA BCR"_s, {2024, 10, 5}, 0, 0.5, u"5"_s); // typed
    reg->ShowForContract(contract);
    ASSERT_EQ(reg->rows().rowCount(), 5);
    // The amount due less the four payments: 1880 - 500 - 300 - 200 - 0.5 = 879.50.
    EXPECT_EQ(reg->restText(), u"879.50"_s);
    struct Expect {
        bool change, document;
        const char* caption;
    };
    // One entry per row inserted above. The amount due cannot be changed through this button, and
    // the payment order has no document to list. The last row begins with the name of a known kind
    // but has more text after it, so a common beginning is not enough to offer the document.
    const Expect expected[] = {{false, false, "Listeaza Act"},
                               {true, false, "Listeaza Act"},
                               {true, true, "Listeaza Dispozitie"},
                               {true, true, "Listeaza Aviz"},
                               {true, false, "Listeaza Act"}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        reg->setCurrentRow(row);
        const PaymentButtons b = reg->buttons();
        EXPECT_TRUE(b.remove && b.listSituation);
        EXPECT_EQ(b.change, expected[row].change);
        EXPECT_EQ(b.listDocument, expected[row].document);
        EXPECT_EQ(b.documentCaption, QLatin1String(expected[row].caption));
    }
    reg->setCurrentRow(2);
    // Set after the list was loaded: buttons() has to look at the flag when it is called. Row 2 is
    // current because it has a document, which must stay available.
    env.readOnly = true; // the data cannot be changed: only the documents remain
    const PaymentButtons ro = reg->buttons();
    EXPECT_FALSE(ro.add || ro.remove || ro.change);
    EXPECT_TRUE(ro.listDocument && ro.listSituation);
}

TEST_F(Register, moneyPaymentIsStoredInLeiAndLowersTheBalance) {
    insertRow(1, 7, u"Contract 12/A/01.10.2010"_s, {2024, 10, 1}, 1880, 0);
    // The new payment takes its id from this counter, which is why its row is looked up under 40
    // below.
    settings->SetIdCounter(u"IDPLATA"_s, 40);
    reg->ShowForContract(contract);
    QString proposed;
    reg->addPayment(
        [&](bool adding, const std::optional<PaymentValues>& loaded, const QString& balance) {
            EXPECT_TRUE(adding);
            EXPECT_FALSE(loaded.has_value());
            proposed = balance;
            return std::optional<PaymentValues>(money(u"150"_s, u"9"_s));
        });
    // The editor is offered the balance as it was before the payment. Were the editor not called,
    // proposed would still be empty and this would fail.
    EXPECT_EQ(proposed, u"1880.00"_s);
    const QVariantList row = storedRow(40);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[0].toInt(), 0);                           // TIPPLATA
    EXPECT_EQ(row[1].toString(), u"DISPOZITIE DE PLATA"_s); // DOCJUS
    EXPECT_EQ(row[2].toString(), u"9"_s);                   // NRP
    EXPECT_EQ(row[3].toDate(), QDate(2024, 11, 3));         // DATAP
    EXPECT_EQ(row[4].toInt(), 2024);                        // ANAFERENT
    EXPECT_EQ(row[5].toString(), QString());                // PRODUS
    EXPECT_EQ(row[6].toString(), u"LEI"_s);                 // UM
    // A money payment is stored as a quantity of lei at price 1, so quantity times price gives the
    // amount: 150 x 1 = 150.
    EXPECT_DOUBLE_EQ(row[7].toDouble(), 150);               // BUC
    EXPECT_DOUBLE_EQ(row[8].toDouble(), 1);                 // PRETU
    EXPECT_DOUBLE_EQ(row[9].toDouble(), 0);                 // DEPLATA
    EXPECT_DOUBLE_EQ(row[10].toDouble(), 150);              // PLATA
    EXPECT_EQ(row[11].toString(),
              u"Arenda aferenta anului 2024, conform contract nr.12/A/01.10.2010"_s);
    EXPECT_EQ(reg->current(f::IDPLATA).toLongLong(), 40); // the new row is current
    EXPECT_DOUBLE_EQ(reg->current(QLatin1String(Brut)).toDouble(), 150);
    EXPECT_EQ(reg->current(QLatin1String(TipPlataText)).toString(), u"numerar"_s);
    // 1880 - 150 = 1730, recalculated without loading the contract again.
    EXPECT_EQ(reg->restText(), u"1730.00"_s);
    EXPECT_EQ(logged.value(0), u"Adaugare PLATA: DISPOZITIE DE PLATA nr.9=150 lei"_s);
    const int brut = 9; // "Valoare BRUT"
    // Guards the fixed index: if the grid columns are reordered, the test stops here instead of
    // comparing the text of another column.
    ASSERT_EQ(paymentGridColumns()[brut].field, QLatin1String(Brut));
    EXPECT_EQ(reg->model()->data(reg->model()->index(reg->currentRow(), brut)).toString(),
              u"150.00"_s);
}

TEST_F(Register, purposeTextWithAndWithoutSuffix) {
    struct Case {
        const char* suffix;
        const char* text;
    };
    const Case cases[] = {
        {"A", "Arenda aferenta anului 2015, conform contract nr.12/A/01.10.2010"},
        {"", "Arenda aferenta anului 2015, conform contract nr.12/01.10.2010"},
    };
    for (const Case& c : cases) {
        contracts::FieldValues v;
        v.insert(f::NRCON, qint64(12));
        // The trailing spaces imitate a padded table field. They must be trimmed, and a suffix of
        // spaces alone must drop its slash too, giving "12/01.10.2010" and not "12//01.10.2010".
        v.insert(f::NRCPER, QString::fromUtf8(c.suffix) + u"  "_s);
        v.insert(f::DATACON, QDate(2010, 10, 1));
        EXPECT_EQ(purposeText(u"2015"_s, PaymentContract::fromValues(v)), QLatin1String(c.text));
    }
}

TEST_F(Register, productPaymentAndAmountDueRowsAsStored) {
    reg->ShowForContract(contract);
    reg->addAmountDue([](const PaymentContract& c) {
        EXPECT_EQ(c.idcon, 7);
        // A gross amount of 2000 at price 0.8, with 1880 left to pay. The balance counts the 1880.
        AmountDueValues due{
            1, u"Contract 12/A/01.10.2010"_s, QDate(2024, 10, 1), 2024, 2000, u"0.8"_s, 1880};
        return std::optional<AmountDueValues>(due);
    });
    EXPECT_EQ(logged.value(0), u"Adaugare DE PLATA 1880lei, la Contract 12"_s);
    const qint64 due = reg->current(f::IDPLATA).toLongLong();
    // With the counter untouched, the first id is 1, so the payment added next is read back as row
    // 2.
    EXPECT_EQ(due, 1);
    PaymentValues grain = money(u"850"_s, u"1"_s, 2);
    grain.product = u"GRAU"_s;
    grain.unit = u"KG"_s;
    grain.quantity = u"1000"_s;
    grain.price = u"0.85"_s;
    reg->addPayment(accepting(grain));
    const QVariantList row = storedRow(2);
    ASSERT_FALSE(row.isEmpty());
    // TIPPLATA is 1 for a payment in products and 0 for one in money; the register shows them as
    // "produse" and "numerar".
    EXPECT_EQ(row[0].toInt(), 1);
    EXPECT_EQ(row[5].toString(), u"GRAU"_s);
    EXPECT_EQ(row[6].toString(), u"KG"_s);
    EXPECT_DOUBLE_EQ(row[7].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(row[8].toDouble(), 0.85);
    EXPECT_DOUBLE_EQ(row[10].toDouble(), 850);
    // 1880 due less 1000 x 0.85 = 850 paid in grain leaves 1030.
    EXPECT_EQ(reg->restText(), u"1030.00"_s);
    EXPECT_EQ(reg->current(QLatin1String(TipPlataText)).toString(), u"produse"_s);
    const QVariantList dueRow = storedRow(due);
    // The quantity is 2500, since 2500 x 0.8 gives the gross 2000. It is read after the payment
    // was added, so it also shows that the payment left this row alone.
    EXPECT_DOUBLE_EQ(dueRow[7].toDouble(), 2500);
    EXPECT_DOUBLE_EQ(dueRow[9].toDouble(), 1880);
}

TEST_F(Register, changingKeepsTheRowAndLogsTheStoredKind) {
    insertRow(5, 7, u"DISPOZITIE DE PLATA"_s, {2024, 10, 3}, 0, 300, u"4"_s);
    reg->ShowForContract(contract);
    std::optional<PaymentValues> seen;
    reg->changePayment(
        [&](bool adding, const std::optional<PaymentValues>& loaded, const QString&) {
            EXPECT_FALSE(adding);
            seen = loaded;
            // Starts from the loaded values, so fields not set here, such as the date and the
            // year, go back as they came.
            PaymentValues v = *loaded;
            v.kind = u"ORDIN DE PLATA"_s;
            v.kindIndex = 1;
            v.number = u"OP 22"_s;
            v.amount = u"320"_s;
            return std::optional<PaymentValues>(v);
        });
    ASSERT_TRUE(seen.has_value());
    // The index is found from the stored document text, and the amount arrives as "300", without
    // decimals.
    EXPECT_EQ(seen->kindIndex, 0);
    EXPECT_EQ(seen->number, u"4"_s);
    EXPECT_EQ(seen->amount, u"300"_s);
    EXPECT_EQ(seen->year, u"2024"_s);
    // The entry mixes old and new: the kind is the one stored before the change, while the number
    // and the amount are the new ones.
    EXPECT_EQ(logged.value(0), u"Modificare PLATA: DISPOZITIE DE PLATA nr.OP 22=320 lei"_s);
    const QVariantList row = storedRow(5);
    EXPECT_EQ(row[1].toString(), u"ORDIN DE PLATA"_s);
    EXPECT_DOUBLE_EQ(row[10].toDouble(), 320);
    // Still one row under the same id: the change updates the row in place and adds no second one.
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM Plati2"_s).toInt(), 1);
    EXPECT_EQ(reg->current(f::IDPLATA).toLongLong(), 5);
}

TEST_F(Register, deletingAsksAndTheOnlyRowLeavesAnEmptyList) {
    insertRow(5, 7, u"DISPOZITIE DE PLATA"_s, {2024, 10, 3}, 0, 300, u"4"_s);
    reg->ShowForContract(contract);
    // Answers the first question with no. The queue is then empty, so the second deletion gets the
    // default answer.
    ui.answers.enqueue(platform::Answer::Nu);
    reg->deleteCurrent();
    EXPECT_EQ(reg->rows().rowCount(), 1);
    EXPECT_TRUE(logged.isEmpty());
    // The size is asserted before messages[0] is read. It also shows that the question was put
    // once.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, u"Stergere plata"_s);
    EXPECT_EQ(ui.messages[0].text, u"\nDoriti sa stergeti linia selectata?"_s);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Confirmation);
    reg->deleteCurrent(); // the script's default answer is "&Da"
    EXPECT_EQ(reg->rows().rowCount(), 0);
    EXPECT_EQ(reg->restText(), u"0.00"_s);
    EXPECT_EQ(logged.value(0), u"Stergere DE PLATA/PLATA DISPOZITIE DE PLATA nr.4"_s);
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM Plati2"_s).toInt(), 0);
}

TEST_F(Register, deletingTheLastRowMakesTheNewLastCurrent) {
    insertRow(1, 7, u"A"_s, {2024, 1, 1}, 100, 0);
    insertRow(2, 7, u"B"_s, {2024, 1, 2}, 100, 0);
    insertRow(3, 7, u"C"_s, {2024, 1, 3}, 100, 0);
    reg->ShowForContract(contract);
    // The first of the rows A, B and C is removed. The current row is then C, the last one
    // remaining, and not B, which moved into the place of A.
    reg->setCurrentRow(0);
    reg->deleteCurrent();
    EXPECT_EQ(reg->current(f::DOCJUS).toString(), u"C"_s);
}

TEST_F(Register, damagedRowStopsTheListWithTheTableNamed) {
    insertRow(1, 7, u"A"_s, {2024, 1, 1}, 100, 0);
    // Closes the table before its bytes are changed. The register still belongs to the closed
    // database, so it must not be used until it is replaced below.
    db.reset();
    // Letters where the amount due should be.
    QFile file(env.dataFolder + u"/Plati2.DBF"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // A DBF table keeps numbers as padded text, so 100 can be found as these ten characters. The
    // replacement is also ten long, which keeps the fields and records after it at their offsets.
    const qsizetype at = bytes.indexOf("    100.00");
    ASSERT_GT(at, 0);
    bytes.replace(at, 10, "   1X0.0Z ");
    // Reading left the position at the end of the file; without the seek the changed bytes would
    // be appended to the old ones.
    file.seek(0);
    file.write(bytes);
    file.close();
    db = std::make_unique<store::Database>(env.dataFolder);
    reg = std::make_unique<PaymentsRegister>(*db, env, *settings, ui);
    try {
        reg->ShowForContract(contract);
        FAIL() << "the damaged row was read";
    } catch (const store::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"Plati2"_s, Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    // After the error no partly read list may remain: no rows, a zero balance and nothing to
    // delete.
    EXPECT_EQ(reg->rows().rowCount(), 0);
    EXPECT_EQ(reg->restText(), u"0.00"_s);
    EXPECT_FALSE(reg->buttons().remove);
}

} // namespace
