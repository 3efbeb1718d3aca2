// The contract document: which placeholders it fills and with what, and the listing that makes
// the document once and then reopens it.

#include "contractfixture.h"
#include "testkit/programfolder.h"

#include "contracts/contractdocument.h"
#include "platform/scriptedinteraction.h"
#include "reports/rtfreplace.h"
#include "store/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace contracts;

namespace {

// Turns the ordered list into a lookup by key for the tests below. A key that occurs twice fails
// the test at this point, since a map would hide it; the check is not fatal, so the later value is
// the one kept.
QMap<QString, QString> asMap(const Replacements& list) {
    QMap<QString, QString> map;
    for (const Replacement& r : list) {
        EXPECT_FALSE(map.contains(r.key)) << "key added twice: " << r.key.toStdString();
        map.insert(r.key, r.value);
    }
    return map;
}

// Gives googletest a type it prints readably and compares with the plain literals, byte for byte
// in UTF-8.
std::string str(const QString& s) {
    return s.toStdString();
}

// A number and its suffix are joined with a slash, so 12.0 and "A" print as 12/A. The second half
// of the test shows the blanks left for filling in by hand when there is no number.
TEST(ContractDocument, numbersWithSuffixOrUnderscoresForZero) {
    store::ResultSet c = rtftest::contractRow();
    auto map = asMap(contractReplacements(c, 0, {}));
    EXPECT_EQ(str(map[u"[NRCON]"_s]), "12/A");
    EXPECT_EQ(str(map[u"[DATACON]"_s]), "01.03.2010");
    EXPECT_EQ(str(map[u"[NRINREG]"_s]), "345") << "an empty suffix adds no slash";
    EXPECT_EQ(str(map[u"[DATAINREG]"_s]), "05.03.2010");

    // Only the numbers are cleared; both dates and the suffix "A" stay in the row. The underscores
    // expected for the dates therefore show that a date is printed only together with its number,
    // and a null number counts as zero.
    c.rows[0][c.indexOf(u"NRCON"_s)] = 0.0;
    c.rows[0][c.indexOf(u"NRINREG"_s)] = QVariant(); // never registered
    map = asMap(contractReplacements(c, 0, {}));
    EXPECT_EQ(str(map[u"[NRCON]"_s]), std::string(14, '_'));
    EXPECT_EQ(str(map[u"[DATACON]"_s]), std::string(16, '_'));
    EXPECT_EQ(str(map[u"[NRINREG]"_s]), std::string(14, '_'));
    EXPECT_EQ(str(map[u"[DATAINREG]"_s]), std::string(16, '_'));
}

// Placeholders come in a fixed order that differs from the query in one respect: each date moves
// up to stand right after its number. The query has NRCON, NRCPER, DATACON, while the keys run
// NRCON, DATACON, NRCPER.
TEST(ContractDocument, contractKeysFollowTheQueryOrderWithDatesBesideTheirNumbers) {
    const store::ResultSet c = rtftest::contractRow();
    QStringList keys;
    for (const Replacement& r : contractReplacements(c, 0, {}))
        keys.append(r.key);
    const QStringList expected = {
        u"[IDCON]"_s,   u"[TIPCON]"_s,    u"[NRCON]"_s,  u"[DATACON]"_s, u"[NRCPER]"_s,
        u"[NRINREG]"_s, u"[DATAINREG]"_s, u"[NRIPER]"_s, u"[EXPIRA]"_s,  u"[NUME1]"_s,
        u"[CNP1]"_s,    u"[ADRESA1]"_s,   u"[LOC1]"_s,   u"[JUD1]"_s,    u"[MAMA]"_s,
        u"[TATA]"_s,    u"[CISERIA]"_s,   u"[CINR]"_s,   u"[CIPOL]"_s,   u"[ACTP]"_s,
        u"[TELEFON]"_s, u"[EMAIL]"_s,     u"[NUME2]"_s,  u"[CNP2]"_s,    u"[SUPRAFT]"_s,
        u"[VALOARE]"_s, u"[TIPPLATA]"_s,  u"[OBS]"_s,    u"[FISIER]"_s};
    // Only the leading keys are compared, because the list goes on with derived ones such as
    // [DATAN1] and [DL] and with the parcel keys.
    EXPECT_EQ(keys.mid(0, expected.size()), expected);

    // Rows read straight from the table file have another column order; the keys keep theirs.
    store::ResultSet reversed;
    // Names, kinds and values must all be turned round together, or a value would end up under
    // another column's name.
    for (int i = c.fieldCount() - 1; i >= 0; --i) {
        reversed.names.append(c.names[i]);
        reversed.kinds.append(c.kinds[i]);
    }
    QVariantList values = c.rows[0];
    std::reverse(values.begin(), values.end());
    reversed.rows.append(values);
    // Compares the whole lists, so order, values and derived keys must all be independent of where
    // a column stands in the row.
    EXPECT_EQ(contractReplacements(reversed, 0, {}), contractReplacements(c, 0, {}));
    const auto map = asMap(contractReplacements(c, 0, {}));
    EXPECT_EQ(str(map[u"[SUPRAFT]"_s]), "3.75");
    EXPECT_EQ(str(map[u"[VALOARE]"_s]), "500");
    EXPECT_EQ(str(map[u"[EXPIRA]"_s]), "28.02.2015");
    EXPECT_EQ(str(map[u"[IDCON]"_s]), "17");
    EXPECT_EQ(str(map[u"[ADRESA1]"_s]), "") << "the filler prints it as ten dots";
}

// The clause is the text that follows the rent amount. A kind outside the known ones, such as
// SACI, comes back unchanged, and a null kind gives an empty text.
TEST(ContractDocument, rentClauseByPaymentKind) {
    const std::pair<QString, const char*> cases[] = {
        {u"LEI"_s, "lei/ha sau in produse \xc3\xaen echivalentul acestei sume la pretul pietei, "
                   "in functie de anul productiv"},
        {u"KG/HA"_s, "kg/ha sau \xc3\xaen bani, \xc3\xaen echivalentul acestei cantitati la "
                     "pretul pietei, in functie de anul productiv"},
        {u"PROCENT"_s, "% din productia obtinuta sau \xc3\xaen bani, \xc3\xaen echivalentul "
                       "acestei cantitati la pretul pietei, in functie de anul productiv"},
        {u"EURO"_s, "EURO la cursul BNR din ziua platii"},
        {u"USD"_s, "USD la cursul BNR din ziua platii"},
        {u"PRET FIX"_s, "lei sau in produse \xc3\xaen echivalentul acestei sume la pretul "
                        "pietei, in functie de anul productiv"},
        {u"SACI"_s, "SACI"},
        {QString(), ""},
    };
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(rentClause(kind).toStdString(), text) << kind.toStdString();
    // In the document the i with circumflex is the single byte 0xEE of code page 1250.
    EXPECT_TRUE(reports::TRTFReplace::convertValue(rentClause(u"LEI"_s)).contains("\xee"));
}

// The first digit of the personal code gives sex and century, the next six the birth date as
// yymmdd, and the last is a control digit. So 2650315123454 is a woman born on 15.03.1965. Its
// first twelve digits, weighted by 2 7 9 1 4 6 3 5 8 2 7 9, add up to 224, which leaves 4 when
// divided by 11; the same code ending in 5 is refused.
TEST(ContractDocument, lessorIdentityFromThePersonalCode) {
    struct Case {
        const char* cnp;
        const char* birth; // "" when not valid
        const char* dl;
        const char* subsemnat;
    };
    // Each refused personal code fails for one reason: those starting with 3 and with 30 February
    // do have a correct control digit. A refused code loses the sex as well as the date, so
    // 2650315123455 gets the masculine forms although it starts with 2.
    const Case cases[] = {
        {"2650315123454", "15.03.1965", "D-na.", "Subsemnata"},
        {"1800101400120", "01.01.1980", "Dl.", "Subsemnatul"},
        {"5000229123402", "29.02.2000", "Dl.", "Subsemnatul"},
        {"6000229123404", "29.02.2000", "D-na.", "Subsemnata"},
        {"7021231123466", "31.12.1902", "Dl.", "Subsemnatul"},
        {"8001010123452", "10.10.1900", "D-na.", "Subsemnata"},
        {"9650703123485", "03.07.1965", "Dl.", "Subsemnatul"}, // 9: the 1900s here
        {"3650703123484", "", "Dl.", "Subsemnatul"},           // 3 is not accepted
        {"2650315123455", "", "Dl.", "Subsemnatul"},           // wrong control digit
        {"1800230123458", "", "Dl.", "Subsemnatul"},           // 30 February
        {"12345678", "", "Dl.", "Subsemnatul"},                // a company's fiscal code
        {"", "", "Dl.", "Subsemnatul"},
    };
    for (const Case& c : cases) {
        store::ResultSet row = rtftest::contractRow();
        row.rows[0][row.indexOf(u"CNP1"_s)] = QString::fromLatin1(c.cnp);
        const auto map = asMap(contractReplacements(row, 0, {}));
        // An empty birth date in the table stands for the dash between blanks that is printed when
        // the code is not valid.
        EXPECT_EQ(str(map[u"[DATAN1]"_s]), *c.birth ? c.birth : " - ") << c.cnp;
        EXPECT_EQ(str(map[u"[DL]"_s]), c.dl) << c.cnp;
        EXPECT_EQ(str(map[u"[SUBSEMNAT]"_s]), c.subsemnat) << c.cnp;
    }
}

// The length is the difference between calendar months, with the days ignored. March 2010 to
// February 2015 is 5 * 12 - 1 = 59 months, written in months; up to March 2015 it is 60, a
// multiple of twelve, so it is written as 5 years.
TEST(ContractDocument, durationInMonthsOrWholeYears) {
    EXPECT_EQ(str(durationText(QDate(2010, 3, 1), QDate(2015, 2, 28))),
              "59 (cincizecisinoua) luni");
    EXPECT_EQ(str(durationText(QDate(2010, 3, 1), QDate(2015, 3, 31))), "5 (cinci) ani");
    EXPECT_EQ(str(durationText(QDate(2010, 3, 1), QDate(2011, 3, 1))), "1 (unu) ani");
    EXPECT_EQ(str(durationText(QDate(2010, 3, 1), QDate(2012, 3, 1))), "2 (doi) ani");
    // One day apart, but the month changes, so it counts as one month.
    EXPECT_EQ(str(durationText(QDate(2010, 3, 31), QDate(2010, 4, 1))), "1 (unu) luni");
    EXPECT_EQ(str(durationText(QDate(), QDate(2015, 3, 1))), "") << "no contract date";
    EXPECT_EQ(str(durationText(QDate(2015, 3, 1), QDate(2010, 3, 1))), "") << "ends before";
}

// Parcel keys carry the row number, counted from 1. Rows missing up to thirty are filled with a
// single blank instead of an empty text, because an empty value would be printed as dots.
TEST(ContractDocument, parcelsNumberedWithoutLimitAndBlankRowsUpToThirty) {
    const store::ResultSet c = rtftest::contractRow();
    auto map = asMap(contractReplacements(c, 0, rtftest::parcelRows(3)));
    EXPECT_EQ(str(map[u"[TARLANR1]"_s]), "T1");
    EXPECT_EQ(str(map[u"[PARCNR3]"_s]), "13");
    EXPECT_EQ(str(map[u"[PARCDET1]"_s]), " ") << "no details: a blank after the number";
    EXPECT_EQ(str(map[u"[PARCDET2]"_s]), "/B");
    EXPECT_EQ(str(map[u"[SUPRAF2]"_s]), "1.25");
    EXPECT_EQ(str(map[u"[APARCNR1]"_s]), "") << "an empty field prints as dots";
    EXPECT_EQ(str(map[u"[SIRUTA3]"_s]), "99863");
    EXPECT_FALSE(map.contains(u"[NRCRT3]"_s)) << "filled rows carry no running number";
    // Samples the first padded row, the last one and some between. The default value makes a key
    // that was not added show as <absent> in the failure instead of as an empty text.
    for (const QString& key : {u"[TARLANR4]"_s, u"[VECINV12]"_s, u"[ACT30]"_s, u"[NRCRT4]"_s,
                               u"[NRCRT30]"_s, u"[IDPARC17]"_s})
        EXPECT_EQ(str(map.value(key, u"<absent>"_s)), " ") << str(key);
    EXPECT_FALSE(map.contains(u"[TARLANR31]"_s));

    // This set has no columns either, so the padding cannot depend on finding the parcel fields.
    map = asMap(contractReplacements(c, 0, store::ResultSet{}));
    EXPECT_EQ(str(map.value(u"[TARLANR1]"_s, u"<absent>"_s)), " ")
        << "no parcel rows at all: the table still prints blank";

    // Thirty is where the padding stops, not a limit on parcels: with 32 rows all are numbered,
    // and no blank row is left to carry an [NRCRT] key.
    map = asMap(contractReplacements(c, 0, rtftest::parcelRows(32)));
    EXPECT_EQ(str(map[u"[TARLANR32]"_s]), "T32");
    EXPECT_FALSE(map.contains(u"[NRCRT1]"_s));
}

// Runs ListContract in a program folder of its own, with services that record what was asked of
// them. The order of the members matters: rtf is built on ui and env refers into folder, so ui and
// folder must be declared before them.
class ListContractTest : public ::testing::Test {
protected:
    testkit::ProgramFolder folder;
    platform::ScriptedInteraction ui;
    reports::TRTFReplace rtf{ui};
    store::Environment& env = folder.env;
    QStringList log;
    int extractions = 0;
    DocumentServices services;

    void SetUp() override {
        services.addLogEntry = [this](const QString& text) { log.append(text); };
        // Stands for unpacking the delivered models and counts its calls. The placeholders are in
        // mixed case, [NrCon] against the key [NRCON], so filling them also depends on matching
        // without regard to case.
        services.extractSupportFiles = [this] {
            ++extractions;
            writeModel(u"ModCon3.rtf"_s,
                       "{\\rtf1\\ansi\\ansicpg1250\r\n\\pard Contract nr. [NrCon] "
                       "din [DataCon], [NUME1]\\par\r\n}\r\n");
            writeModel(u"ModCon4.rtf"_s, "{\\rtf1\r\n\\pard Acord [NrCon]\\par\r\n}\r\n");
        };
    }
    // Replaces the whole file if it exists. The file is closed when f goes out of scope, so the
    // bytes are on disk before the listing reads them. A failed open ends only this helper, not
    // the test that called it.
    void writeModel(const QString& name, const QByteArray& bytes) {
        QFile f(env.dataFolder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file reads as empty, just like an empty one, so absence has to be checked with
    // QFile::exists.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ListContractTest, makesTheDocumentOnceThenReopensItUntouched) {
    const store::ResultSet c = rtftest::contractRow();
    const QString doc = ListContract(rtf, env, c, 0, rtftest::parcelRows(1), services);
    EXPECT_EQ(extractions, 1) << "a missing model is written again first";
    EXPECT_EQ(doc, env.dataFolder + u"/C17.rtf"_s);
    // The name in the row is POPESCU {MARIA}. Braces delimit groups in RTF, so they reach the
    // document as parentheses.
    EXPECT_EQ(read(doc).toStdString(), "{\\rtf1\\ansi\\ansicpg1250\r\n\\pard Contract nr. 12/A "
                                       "din 01.03.2010, POPESCU (MARIA)\\par\r\n}\r\n");
    EXPECT_EQ(ui.openedDocuments, QStringList{doc});
    EXPECT_EQ(log, QStringList{u"Vizualizare/Listare Contract SC AGRO VLADENI SRL"_s});

    // The user edited the document in the word processor; the next listing must keep that.
    QFile edited(doc);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("{\\rtf1 edited by hand}");
    // Closed before the time is taken, since a later flush would change it.
    edited.close();
    const QDateTime stamp = QFileInfo(doc).lastModified();
    // The row without parcels makes no difference here, because an existing document is opened and
    // not filled again.
    EXPECT_EQ(ListContract(rtf, env, c, 0, {}, services), doc);
    EXPECT_EQ(read(doc), "{\\rtf1 edited by hand}");
    // The time also catches a rewrite with the same bytes.
    EXPECT_EQ(QFileInfo(doc).lastModified(), stamp);
    EXPECT_EQ(ui.openedDocuments, (QStringList{doc, doc}));
    EXPECT_EQ(log.size(), 1) << "reopening is not logged";
    EXPECT_EQ(extractions, 1);
}

TEST_F(ListContractTest, otherContractKindsUseTheUseAgreement) {
    // With both models already in place, the result depends only on which one is chosen.
    services.extractSupportFiles();
    store::ResultSet c = rtftest::contractRow();
    c.rows[0][c.indexOf(u"TIPCON"_s)] = u"CONCESIUNE"_s;
    const QString doc = ListContract(rtf, env, c, 0, {}, services);
    EXPECT_EQ(read(doc).toStdString(), "{\\rtf1\r\n\\pard Acord 12/A\\par\r\n}\r\n");
    EXPECT_EQ(contractModelFile(u"arenda"_s), u"ModCon4.rtf"_s) << "only exactly ARENDA";
}

// No document is left behind, none is opened, and the message names what is wrong: otherwise
// the next listing would reopen whatever had been written.
TEST_F(ListContractTest, aModelThatCannotBeHadLeavesNoDocumentBehind) {
    const QString model = env.dataFolder + u"/ModCon3.rtf"_s;
    const QString document = env.dataFolder + u"/C17.rtf"_s;
    struct Case {
        const char* name;
        // Takes the place of extractSupportFiles, which the listing calls when the model is
        // missing, and leaves something unusable under the model's name.
        std::function<void()> makeModel;
        QString message;
    };
    const QList<Case> cases{
        {"empty model", [&] { writeModel(u"ModCon3.rtf"_s, {}); },
         u"Lipseste modelul "_s + QDir::toNativeSeparators(model)},
        {"a folder in the model's place", [&] { QDir().mkpath(model); },
         u"Lipseste modelul "_s + QDir::toNativeSeparators(model)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both removals are needed: the first case leaves a file and the second a folder, and
        // QFile::remove does not delete folders. Each case has to start without a model, or
        // makeModel would not be called.
        QFile::remove(model);
        QDir(model).removeRecursively();
        services.extractSupportFiles = c.makeModel;
        try {
            ListContract(rtf, env, rtftest::contractRow(), 0, {}, services);
            // Reached only if the listing returns without throwing.
            ADD_FAILURE() << "listed";
        } catch (const store::FileError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Checked after the try block, so it holds whichever way the listing ended.
        EXPECT_FALSE(QFile::exists(document));
        EXPECT_TRUE(ui.openedDocuments.isEmpty());
        EXPECT_TRUE(log.isEmpty());
    }
}

} // namespace
