// The sale offer: its placeholders, the birth date it prints, the price check, and the document.

#include "contractfixture.h"
#include "testkit/programfolder.h"

#include "contracts/saleoffer.h"
#include "platform/scriptedinteraction.h"
#include "reports/rtfreplace.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace contracts;

namespace {

// The second parcel is chosen by its row number, 1, so the values checked below show whether the
// row argument is honoured. The order of the list is part of the contract, because the end of this
// test picks an entry by position.
TEST(SaleOffer, replacementsInOrderFromTheContractAndTheParcel) {
    const Replacements list = saleOfferReplacements(
        rtftest::contractRow(), 0, rtftest::parcelRows(2), 1, u"1500.5"_s, QDate(2026, 12, 20));
    QStringList keys;
    QMap<QString, QString> map;
    // The keys are kept twice: the list holds their order, and the map gives access by name. A
    // duplicate key would vanish in the map but still break the comparison of the list.
    for (const Replacement& r : list) {
        keys.append(r.key);
        map.insert(r.key, r.value);
    }
    EXPECT_EQ(keys, (QStringList{u"[JUDET]"_s,   u"[LOCALIT]"_s,  u"[LOC1]"_s,   u"[JUD1]"_s,
                                 u"[ADRESA1]"_s, u"[PRIMARIA]"_s, u"[NUME1]"_s,  u"[CNP1]"_s,
                                 u"[CISERIA]"_s, u"[CINR]"_s,     u"[CIPOL]"_s,  u"[DATAN]"_s,
                                 u"[NUME2]"_s,   u"[SUPRAF]"_s,   u"[NRCAD]"_s,  u"[DATAC]"_s,
                                 u"[NRTARLA]"_s, u"[NRPARC]"_s,   u"[CATEG]"_s,  u"[TARLA]"_s,
                                 u"[VECINN]"_s,  u"[VECINE]"_s,   u"[VECINS]"_s, u"[VECINV]"_s,
                                 u"[PRET]"_s,    u"[PRETL]"_s}));
    EXPECT_EQ(map[u"[JUDET]"_s], u"Iasi"_s);
    EXPECT_EQ(map[u"[PRIMARIA]"_s], u"U.A.T. Vladeni"_s);
    EXPECT_EQ(map[u"[DATAN]"_s], u"15.03.1965"_s);
    EXPECT_EQ(map[u"[DATAC]"_s], u"20.12.2026"_s);
    EXPECT_EQ(map[u"[NRPARC]"_s], u"12/B"_s) << "the second parcel has details B";
    EXPECT_EQ(map[u"[NRTARLA]"_s], u"T2"_s);
    EXPECT_EQ(map[u"[SUPRAF]"_s], u"1.25"_s);
    // The figure is printed as typed, while the words read .5 as fifty bani, so 1500.5 is not
    // taken for five bani.
    EXPECT_EQ(map[u"[PRET]"_s], u"1500.5"_s);
    EXPECT_EQ(map[u"[PRETL]"_s], u"unamiicincisute lei si cincizeci bani"_s);
    const auto first = saleOfferReplacements(rtftest::contractRow(), 0, rtftest::parcelRows(1), 0,
                                             u"2"_s, QDate(2026, 1, 1));
    // Entry 17, counted from 0, is [NRPARC] in the order checked above; inserting a placeholder
    // before it moves this index.
    EXPECT_EQ(first[17].value, u"11"_s) << "no details, no slash";
}

// The date comes from the six digits after the first, read as year, month and day, and the first
// digit helps to choose the century: 2650315... gives 15.03.1965, while 5000229 gives 29.02.2000.
// Seven digits are enough. 1800230... would be 30 February, so the result is empty, as it is for
// text that is too short or holds letters.
TEST(SaleOffer, birthDateFromDigitsTwoToSevenWhateverTheControlDigit) {
    const std::pair<const char*, const char*> cases[] = {
        {"2650315123455", "15.03.1965"}, // wrong control digit: the date is still printed
        {"5000229", "29.02.2000"},
        {"6991231", "31.12.2099"},
        {"9650703", "03.07.1965"},
        {"3650703123484", "03.07.1965"},
        {"1800230123458", ""}, // no such date
        {"123456", ""},        // too short
        {"RO12345678", ""},    // a company's code
    };
    for (const auto& [cnp, date] : cases)
        EXPECT_EQ(offerBirthDate(QString::fromLatin1(cnp)).toStdString(), date) << cnp;
}

// An empty string means that the price is accepted; otherwise the result is the message for the
// user. A missing price gets the same message as one below 1.
TEST(SaleOffer, priceMustBeAtLeastOneLeu) {
    EXPECT_EQ(checkSalePrice(u"0"_s), u"Lipseste Pretul!"_s);
    EXPECT_EQ(checkSalePrice(u"0.99"_s), u"Lipseste Pretul!"_s);
    EXPECT_EQ(checkSalePrice(QString()), u"Lipseste Pretul!"_s);
    EXPECT_EQ(checkSalePrice(u"1"_s), QString());
    EXPECT_EQ(checkSalePrice(u"99999999.99"_s), QString());
}

TEST(SaleOffer, documentGoesToAFreshNumberInTheProgramFolder) {
    testkit::ProgramFolder folder;
    QTemporaryDir& dir = folder.dir;
    platform::ScriptedInteraction ui;
    reports::TRTFReplace rtf(ui);
    store::Environment& env = folder.env;
    QFile model(env.dataFolder + u"/COf.rtf"_s);
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    // The letter case of a placeholder in the model matters. One in capitals gets its value in
    // capitals, so U.A.T. Vladeni becomes U.A.T. VLADENI, while [PretL] still matches the key
    // [PRETL] and leaves the words in small letters.
    model.write("{\\rtf1\r\n\\pard [PRIMARIA] JUDETUL [JUDET]: [Pret] lei ([PretL])\\par\r\n}\r\n");
    model.close();
    // Number 0 is taken by an existing document with an office lock file beside it, so the offer
    // has to go to COF1.rtf and leave COF0.rtf alone.
    QFile old(dir.filePath(u"COF0.rtf"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    QFile(dir.filePath(u".~lock.COF0.rtf#"_s)).open(QIODevice::WriteOnly);

    DocumentServices services;
    const QString doc = MakeSaleOffer(rtf, env, rtftest::contractRow(), 0, rtftest::parcelRows(1),
                                      0, u"10.01"_s, services);
    EXPECT_EQ(doc, dir.filePath(u"COF1.rtf"_s));
    QFile out(doc);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().toStdString(),
              "{\\rtf1\r\n\\pard U.A.T. VLADENI JUDETUL IASI: 10.01 lei (zece lei si unu bani)\\par"
              "\r\n}\r\n");
    EXPECT_EQ(ui.openedDocuments, QStringList{doc});
}

} // namespace
