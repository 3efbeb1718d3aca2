// The contracts register: search, sorting, reselection, parcels and the total surface, the
// enabled states and the change-log texts, on a real data folder.
#include "registerfixture.h"
#include "store/schema.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;
using contracts::RegisterFilter;

namespace {

// A contract is active up to and including its expiry date: one ending today is listed, one that
// ended yesterday is not. ShowRegister applies this by default, and Filtru with onlyActive off
// brings the second one back.
TEST_F(RegisterFixture, onlyActive_keepsContractsExpiringToday) {
    addContract(1, u"POPESCU ION"_s, {2020, 1, 1}, today);
    addContract(2, u"IONESCU ANA"_s, {2020, 1, 1}, today.addDays(-1));
    reg->ShowRegister();
    EXPECT_EQ(shownLessors(), QStringList{u"POPESCU ION"_s});
    RegisterFilter all;
    all.onlyActive = false;
    reg->Filtru(all);
    EXPECT_EQ(reg->contractsShown(), 2);
}

TEST_F(RegisterFixture, search_beginsWithAndNumberFilters) {
    const QDate from{2024, 1, 1}, to{2030, 1, 1};
    addContract(12, u"POPA VASILE"_s, from, to, u"A"_s);
    addContract(12, u"POPESCU ION"_s, from, to, u"B"_s);
    addContract(13, u"APOPEI DAN"_s, from, to);
    reg->ShowRegister();
    RegisterFilter f;
    f.nume1 = u"POP"_s;
    reg->Filtru(f);
    // APOPEI contains POP but does not begin with it, so it stays out.
    EXPECT_EQ(shownLessors(), (QStringList{u"POPA VASILE"_s, u"POPESCU ION"_s}));
    f.nume1 = u"pop"_s; // comparison is case-sensitive: the field types capitals
    reg->Filtru(f);
    EXPECT_EQ(reg->contractsShown(), 0);
    // The filter is reset because its fields combine: a name left over from the last search would
    // narrow the number search too.
    f = {};
    f.nrCon = 12;
    reg->Filtru(f);
    EXPECT_EQ(reg->contractsShown(), 2);
    // The suffix is added to the number 12 already set, which leaves one of the two contracts that
    // share it.
    f.nrCPer = u"A"_s;
    reg->Filtru(f);
    EXPECT_EQ(shownLessors(), QStringList{u"POPA VASILE"_s});
    f = {};
    f.nrCon = 0; // no condition
    reg->Filtru(f);
    // No contract has the number 0, so all three being listed shows that 0 was not used as a
    // search value.
    EXPECT_EQ(reg->contractsShown(), 3);
}

// Number and suffix form one key, whichever of the two is clicked. With (5, B), (5, A) and (2,
// none) the order becomes 2, 5 A, 5 B, which lists the lessors as B, A, C.
TEST_F(RegisterFixture, sorting_combinesNumberAndSuffix) {
    addContract(5, u"C"_s, {2024, 3, 1}, {2030, 1, 1}, u"B"_s);
    addContract(5, u"A"_s, {2024, 1, 1}, {2030, 1, 1}, u"A"_s);
    addContract(2, u"B"_s, {2024, 2, 1}, {2030, 1, 1});
    reg->ShowRegister();
    EXPECT_EQ(shownLessors(), (QStringList{u"A"_s, u"B"_s, u"C"_s})); // by date
    EXPECT_EQ(reg->contract(u"NUME1"_s).toString(), u"C"_s);          // the last one is current
    reg->sortContractsBy(u"NRCPER"_s);
    EXPECT_EQ(reg->contractOrder(), u"ORDER BY NRCON, NRCPER"_s);
    EXPECT_EQ(shownLessors(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    EXPECT_EQ(reg->contract(u"NUME1"_s).toString(), u"C"_s); // reselected
    // The registration number and its suffix are paired in the same way.
    reg->sortContractsBy(u"NRIPER"_s);
    EXPECT_EQ(reg->contractOrder(), u"ORDER BY NRINREG, NRIPER"_s);

    RegisterFilter one;
    one.nume1 = u"A"_s;
    reg->Filtru(one);
    // The order text stays as the last real sort left it, so a click on a single row does not
    // change how later lists are sorted.
    reg->sortContractsBy(u"NUME1"_s); // one contract listed: nothing happens
    EXPECT_EQ(reg->contractOrder(), u"ORDER BY NRINREG, NRIPER"_s);
}

// A title click orders names as a Romanian reader does: Ă after A and before B, Ş after S,
// Ţ after T, whatever their letter case; the current contract stays current.
TEST_F(RegisterFixture, namesSortInRomanianOrder) {
    // These are the forms of S and T with a cedilla, U+015E and U+0162. Compared by code point,
    // all three letters would come after Z, and so would the small a of "albu mic", so a plain
    // comparison fails this test.
    const QString a = QString(QChar(0x0102)), s = QString(QChar(0x015E)),
                  t = QString(QChar(0x0162));
    const QDate from(2024, 1, 1), to(2030, 1, 1);
    // Number and dates are the same for all nine contracts, so the name alone decides the order.
    for (const QString& name : {u"ZAMFIR"_s, a + u"LBU"_s, u"BALAN"_s, u"ALBU"_s, s + u"OVA"_s,
                                u"TUDOR"_s, t + u"ICU"_s, u"SUCIU"_s, u"albu mic"_s})
        addContract(1, name, from, to);
    reg->ShowRegister();
    const QString current = reg->contract(u"NUME1"_s).toString();
    reg->sortContractsBy(u"NUME1"_s);
    EXPECT_EQ(shownLessors(),
              (QStringList{u"ALBU"_s, u"albu mic"_s, a + u"LBU"_s, u"BALAN"_s, u"SUCIU"_s,
                           s + u"OVA"_s, u"TUDOR"_s, t + u"ICU"_s, u"ZAMFIR"_s}));
    EXPECT_EQ(reg->contract(u"NUME1"_s).toString(), current);
    reg->RefreshRegister(); // a reload keeps the same order
    EXPECT_EQ(shownLessors().value(2), a + u"LBU"_s);
}

TEST_F(RegisterFixture, deletingTheLastSelectsThePreviousAndTheOnlyLeavesNothing) {
    addContract(1, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
    addContract(2, u"B"_s, {2024, 2, 1}, {2030, 1, 1});
    reg->ShowRegister();
    // ShowRegister makes the last listed contract current, here the one with the later date, and
    // deleteContract works on the current one.
    ASSERT_EQ(reg->contract(u"NUME1"_s).toString(), u"B"_s);
    // No answer is queued, and the scripted interaction then lets the deletion go ahead. The test
    // after this one queues a No.
    reg->deleteContract();
    EXPECT_EQ(reg->contract(u"NUME1"_s).toString(), u"A"_s);
    EXPECT_EQ(logged.value(0), u"Stergere Contract Nr.2 / 01.02.2024, B."_s);
    reg->deleteContract();
    EXPECT_EQ(reg->contractsShown(), 0);
    const contracts::RegisterButtons b = reg->buttons();
    EXPECT_TRUE(b.addContract);
    // Joined with ||, so a single button left enabled on an empty register fails the check.
    EXPECT_FALSE(b.modifyContract || b.deleteContract || b.duplicate || b.listContract ||
                 b.payments || b.addParcel || b.linkAttachment || b.exportParcels);
}

TEST_F(RegisterFixture, declinedDeleteChangesNothing) {
    addContract(1, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
    reg->ShowRegister();
    // The answer has to be queued before the call, because deleteContract asks its question while
    // it runs.
    ui.answers.enqueue(platform::Answer::Nu);
    reg->deleteContract();
    EXPECT_EQ(reg->contractsShown(), 1);
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(RegisterFixture, parcelsKeepTheTotalSurface) {
    const qint64 id = addContract(1, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
    reg->ShowRegister();
    reg->addParcel(parcelEditor(1.5));
    reg->addParcel(parcelEditor(2.25));
    // The total is kept on the contract row and follows each parcel change: 1.5 + 2.25 = 3.75.
    EXPECT_DOUBLE_EQ(reg->contract(u"SUPRAFT"_s).toDouble(), 3.75);
    EXPECT_EQ(reg->parcelModel()->rowCount(), 2);
    EXPECT_EQ(logged.value(0), u"Adaugare parcela la Contract Nr.1 / 01.01.2024, A."_s);
    reg->deleteParcel(nullptr);
    reg->deleteParcel(nullptr);
    EXPECT_FALSE(reg->contract(u"SUPRAFT"_s).isValid()); // empty, read as 0
    // After the last parcel is gone the total is NULL in the database as well, and not a stored 0.
    // Code that reads SUPRAFT has to cope with both.
    EXPECT_EQ(db->scalar(u"SELECT SUPRAFT FROM Contract WHERE IDCON = ?"_s, {id}), QVariant());
    // With no parcel left, the call gives a hint and changes nothing.
    reg->deleteParcel(nullptr);
    ASSERT_EQ(ui.hints.size(), 1);
    EXPECT_EQ(ui.hints[0].text, u"Nu aveti ce sterge!"_s);
}

TEST_F(RegisterFixture, documentQuestionAnsweredNoKeepsTheDocument) {
    addContract(1, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
    reg->ShowRegister();
    // An empty file is enough, since the question depends on the document being there and not on
    // its content.
    QFile doc(reg->contractDocumentFile());
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    ui.answers.enqueue(platform::Answer::Nu);
    reg->addParcel(parcelEditor(1));
    EXPECT_TRUE(QFile::exists(doc.fileName()));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().heading, u"Adaugare Suprafata"_s);
    // The same action with a Yes removes the document, so the answer alone decides between the two
    // outcomes.
    ui.answers.enqueue(platform::Answer::Da);
    reg->addParcel(parcelEditor(1));
    EXPECT_FALSE(QFile::exists(doc.fileName()));
}

TEST_F(RegisterFixture, readOnlyDisablesEveryChange) {
    addContract(1, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
    reg->ShowRegister();
    // A parcel is added while changes are still allowed, so that the parcel buttons are not off
    // merely for want of a parcel.
    reg->addParcel(parcelEditor(1));
    // buttons() takes the flag into account at the time of the call: it is set after the register
    // is built and shown, and still counts.
    env.readOnly = true;
    const contracts::RegisterButtons b = reg->buttons();
    EXPECT_FALSE(b.addContract || b.modifyContract || b.deleteContract || b.duplicate ||
                 b.addParcel || b.modifyParcel || b.deleteParcel || b.linkAttachment ||
                 b.unlinkAttachment);
    EXPECT_TRUE(b.listContract && b.payments && b.exportParcels && b.saleOffer);
}

TEST_F(RegisterFixture, addContractWritesTheRowAndSelectsIt) {
    addContract(1, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
    reg->ShowRegister();
    QStringList offeredTypes;
    // The lambda stands in for the editor dialog: it gets the id, the starting values and the
    // known contract types, and the values it returns are what the register writes.
    reg->addContract([&](const QString& id, const contracts::FieldValues&, const QStringList& t) {
        // The editor sees a placeholder id. The real one is given when the row is saved.
        EXPECT_EQ(id, store::schema::NewRecordId);
        offeredTypes = t;
        contracts::FieldValues v;
        v.insert(u"NRCON"_s, qint64(77));
        v.insert(u"DATACON"_s, QDate(2024, 5, 1));
        v.insert(u"EXPIRA"_s, QDate(2029, 5, 1));
        v.insert(u"NUME1"_s, u"ZAMFIR ELENA"_s);
        v.insert(u"TIPCON"_s, u"ARENDA"_s);
        v.insert(u"VALOARE"_s, 500.0);
        v.insert(u"TIPPLATA"_s, u"LEI"_s);
        v.insert(u"NRINREG"_s, qint64(3));
        return std::optional<contracts::FieldValues>(v);
    });
    EXPECT_EQ(offeredTypes, QStringList{u"ARENDA"_s});
    EXPECT_EQ(reg->contract(u"NUME1"_s).toString(), u"ZAMFIR ELENA"_s);
    EXPECT_EQ(reg->contract(u"IDCON"_s).toLongLong(), 1);
    // The new row took id 1 from the counter, which now offers 2 for the next contract.
    EXPECT_EQ(settings->PeekId(u"IDCON"_s), u"2"_s);
    // A contract without parcels reads as 0, whether the field holds 0 or is empty.
    EXPECT_EQ(reg->contract(u"SUPRAFT"_s).toDouble(), 0.0);
    EXPECT_EQ(logged.value(0), u"Adaugare Contract Nr.77 / 01.05.2024, ZAMFIR ELENA."_s);
    EXPECT_EQ(reg->paymentsTitle(), u"ZAMFIR ELENA: Contract 77/01.05.2024"_s);
}

} // namespace
