// The editors' save checks: each refusal in its order with the field it points at, the
// questions that let the user go on, and what the contract editor remembers.
#include "contracts/contractchecks.h"
#include "contracts/parcelchecks.h"
#include "datagen/generator.h"
#include "registerfixture.h"
#include "store/schema.h"

using namespace Qt::Literals::StringLiterals;
using contracts::FieldValues;
using contracts::SaveResult;

namespace {

// Passes every check as it stands, so a test that changes one field knows where a refusal comes
// from. The stray spaces and quotes are there for the cleaning: the name must come out as POPESCU
// ION and the number's suffix as A, while the address keeps its quotes.
FieldValues goodContract() {
    FieldValues v;
    v.insert(u"TIPCON"_s, u"ARENDA"_s);
    v.insert(u"NRCON"_s, u"12"_s);
    v.insert(u"NRCPER"_s, u"  A  "_s);
    v.insert(u"DATACON"_s, QDate(2025, 1, 10));
    v.insert(u"EXPIRA"_s, QDate(2030, 1, 10));
    v.insert(u"NRINREG"_s, u""_s);
    v.insert(u"NUME1"_s, u" POPESCU   \"ION\" "_s);
    v.insert(u"CNP1"_s, u""_s);
    v.insert(u"NUME2"_s, u"AGRO SRL"_s);
    v.insert(u"CNP2"_s, u""_s);
    v.insert(u"ADRESA1"_s, u"STR. \"MARE\" 1"_s);
    // With PROCENT this is the highest value accepted; the refusal case goes to 100.5.
    v.insert(u"VALOARE"_s, u"100"_s);
    v.insert(u"TIPPLATA"_s, u"PROCENT"_s);
    v.insert(u"EMAIL"_s, u""_s);
    return v;
}

// One field of the good contract and the value that spoils it. The expected field is given
// separately because a refusal's hint need not be at the field that was changed.
struct Refusal {
    const char* name;
    const char* field;
    QVariant value;
    const char* pointsAt; // the field the hint points at
    const char* message;
    // GoogleTest finds this by its name and prints the case's name; without it a failure would
    // show the struct as raw bytes.
    friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

class ContractRefusals : public RegisterFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ContractRefusals, save_refusesWithAHintAtTheField) {
    const Refusal& c = GetParam();
    contracts::ContractChecks checks(*db, *settings, ui);
    checks.today = [this] { return today; };
    FieldValues v = goodContract();
    // Replaces the good value under the same key, so the rest of the contract stays valid.
    v.insert(QLatin1String(c.field), c.value);
    // NewRecordId makes the save an addition, so there is no contract of its own to leave out of
    // the comparison with the tables.
    const SaveResult r = checks.save(v, store::schema::NewRecordId, u"Adaugare Contract"_s);
    EXPECT_EQ(r.outcome, SaveResult::Outcome::Refused);
    EXPECT_EQ(r.field, QLatin1String(c.pointsAt));
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
}

// The good contract starts on 10.01.2025, so an expiry on that same day is already refused. "  AB
// " has five characters but two letters once trimmed, which shows that lengths are measured after
// cleaning. The last argument names each test after its case, so the names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContractRefusals,
    ::testing::Values(
        Refusal{"numberZero", "NRCON", u"0"_s, "NRCON", "Numar de contract incorect!"},
        Refusal{"numberEmpty", "NRCON", u""_s, "NRCON", "Numar de contract incorect!"},
        Refusal{"dateEqualsExpiry", "EXPIRA", QDate(2025, 1, 10), "EXPIRA",
                "Data Expirarii incorecta!"},
        Refusal{"noType", "TIPCON", u"  "_s, "TIPCON", "Nu ati scris Tipul de contract !"},
        Refusal{"lessorTwoLetters", "NUME1", u"  AB "_s, "NUME1", "Nume incorect!"},
        Refusal{"lesseeTwoLetters", "NUME2", u"XY"_s, "NUME2", "Nume incorect!"},
        Refusal{"badCode", "CNP1", u"1234567890123"_s, "CNP1", "CNP/Cod Fiscal incorect!"},
        Refusal{"percentAbove100", "VALOARE", u"100.5"_s, "VALOARE",
                "Ce avioane mi-ati scris aici ?!"},
        Refusal{"badEmail", "EMAIL", u"ion@"_s, "EMAIL", "E-mail incorect!"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

// The save cleans the values in the map it is given, so v is read again after it. What is
// remembered comes from added contracts only: saving ALTUL as a change of contract 5 leaves
// POPESCU ION in place.
TEST_F(RegisterFixture, contractSave_cleansAndRemembersANewContract) {
    contracts::ContractChecks checks(*db, *settings, ui);
    checks.today = [this] { return today; };
    FieldValues v = goodContract();
    ASSERT_TRUE(checks.save(v, store::schema::NewRecordId, u"Adaugare Contract"_s).isSaved());
    EXPECT_EQ(v.value(u"NUME1"_s).toString(), u"POPESCU ION"_s);
    EXPECT_EQ(v.value(u"NRCPER"_s).toString(), u"A"_s);
    EXPECT_EQ(v.value(u"ADRESA1"_s).toString(), u"STR. \"MARE\" 1"_s); // not cleaned
    const FieldValues remembered = checks.rememberedValues();
    EXPECT_EQ(remembered.value(u"NUME1"_s).toString(), u"POPESCU ION"_s);
    EXPECT_EQ(remembered.value(u"DATACON"_s).toDate(), QDate(2025, 1, 10));
    FieldValues changed = goodContract();
    changed.insert(u"NUME1"_s, u"ALTUL"_s);
    ASSERT_TRUE(checks.save(changed, u"5"_s, u"Modificare Contract"_s).isSaved());
    EXPECT_EQ(checks.rememberedValues().value(u"NUME1"_s).toString(), u"POPESCU ION"_s);
}

// The number is compared with its suffix after cleaning, so "  A  " meets the stored A. The same
// contract 12/A is no obstacle while expired, blocks a new one once its expiry moves to 2031, and
// does not block itself when saved under its own id.
TEST_F(RegisterFixture, contractSave_duplicateNumberOnlyAgainstActiveContracts) {
    contracts::ContractChecks checks(*db, *settings, ui);
    checks.today = [this] { return today; };
    const qint64 expired = addContract(12, u"POPESCU ION"_s, {2025, 1, 10}, {2025, 5, 1}, u"A"_s);
    FieldValues v = goodContract();
    EXPECT_TRUE(checks.save(v, store::schema::NewRecordId, u"Adaugare Contract"_s).isSaved());
    db->execute(u"UPDATE Contract SET EXPIRA = ? WHERE IDCON = ?"_s, {QDate(2031, 1, 1), expired});
    // A fresh copy, because the save before it changed the values in place.
    v = goodContract();
    const SaveResult r = checks.save(v, store::schema::NewRecordId, u"Adaugare Contract"_s);
    EXPECT_EQ(r.message, u"Mai exista un contract activ cu acelasi numar!"_s);
    v = goodContract();
    EXPECT_TRUE(checks.save(v, QString::number(expired), u"Modificare Contract"_s).isSaved());
}

// Contract 40 ended in 2021 and still raises the question: unlike the number, a title deed is
// compared with expired contracts too. The answer is queued before the save, and "Nu" gives
// Declined, which is not the same as a refusal.
TEST_F(RegisterFixture, contractSave_sameTitleDeedAsks) {
    contracts::ContractChecks checks(*db, *settings, ui);
    checks.today = [this] { return today; };
    const qint64 other = addContract(40, u"IONESCU"_s, {2020, 1, 1}, {2021, 1, 1});
    db->execute(u"UPDATE Contract SET ACTP = 'TP 123' WHERE IDCON = ?"_s, {other});
    FieldValues v = goodContract();
    v.insert(u"ACTP"_s, u"TP 123"_s);
    ui.answers.enqueue(platform::Answer::Nu);
    EXPECT_EQ(checks.save(v, store::schema::NewRecordId, u"Adaugare Contract"_s).outcome,
              SaveResult::Outcome::Declined);
    EXPECT_EQ(
        ui.lastText(),
        u"\nActul de proprietate TP 123\nmai exista la Contractul nr.40 !\nContinuati asa?"_s);
}

// The same surface goes into the total and the usable one, so a negative argument makes both
// negative.
FieldValues goodParcel(const QString& supraf) {
    FieldValues v;
    v.insert(u"TARLADEN"_s, u"LA VIE"_s);
    v.insert(u"TARLANR"_s, u"12"_s);
    v.insert(u"PARCNR"_s, u"7"_s);
    v.insert(u"PARCDET"_s, u""_s);
    v.insert(u"SUPRAF"_s, supraf);
    v.insert(u"SUPU"_s, supraf);
    return v;
}

// Zero is refused, but a negative total surface is allowed as long as the usable one is positive,
// as with -0.5 and 0.5. The last save has -0.5 in both and is refused at SUPU.
TEST_F(RegisterFixture, parcelSave_zeroSurfaceRefusedNegativeAccepted) {
    contracts::ParcelChecks checks(*db, ui);
    FieldValues v = goodParcel(u"0"_s);
    const SaveResult r = checks.save(v, store::schema::NewRecordId, {2024, 1, 1}, {2030, 1, 1});
    EXPECT_EQ(r.field, u"SUPRAF"_s);
    EXPECT_EQ(r.message, u"Mai trebuie o valoare aici!"_s);
    v = goodParcel(u"-0.5"_s);
    v.insert(u"SUPU"_s, u"0.5"_s);
    EXPECT_TRUE(checks.save(v, store::schema::NewRecordId, {2024, 1, 1}, {2030, 1, 1}).isSaved());
    EXPECT_DOUBLE_EQ(v.value(u"SUPRAF"_s).toDouble(), -0.5);
    // The usable surface takes no sign, whoever hands it over.
    v = goodParcel(u"-0.5"_s);
    const SaveResult usable =
        checks.save(v, store::schema::NewRecordId, {2024, 1, 1}, {2030, 1, 1});
    EXPECT_EQ(usable.field, u"SUPU"_s);
    EXPECT_FALSE(usable.isSaved());
}

// The stored lease runs from 2010 to 2020. A contract for 2015 to 2025 overlaps it and asks; one
// starting in 2021 does not. The last save has the overlapping dates again but the id of the
// stored parcel, so it finds only itself.
TEST_F(RegisterFixture, parcelSave_overlapWarningNamesTheOtherContract) {
    const qint64 old = addContract(9, u"VASILE ANA"_s, {2010, 3, 1}, {2020, 3, 1});
    db->execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, TARLANR, PARCNR, PARCDET, SUPRAF) "
                "VALUES (?, 5, 'LA VIE', '12', 7, '', 1.25)"_s,
                {old});
    contracts::ParcelChecks checks(*db, ui);
    FieldValues v = goodParcel(u"2"_s);
    ui.answers.enqueue(platform::Answer::Nu);
    EXPECT_EQ(checks.save(v, store::schema::NewRecordId, {2015, 1, 1}, {2025, 1, 1}).outcome,
              SaveResult::Outcome::Declined);
    EXPECT_EQ(ui.lastText(), u"Aceasta Parcela mai este arendata de VASILE ANA\ncu Contractul "
                             "9/01.03.2010 supraf.1.25ha !\nContinuati asa ?"_s);
    // Emptied so that the check below sees only what the next save asks.
    ui.messages.clear();
    v = goodParcel(u"2"_s); // a contract that ended before this one starts: no warning
    EXPECT_TRUE(checks.save(v, store::schema::NewRecordId, {2021, 1, 1}, {2025, 1, 1}).isSaved());
    EXPECT_TRUE(ui.messages.isEmpty());
    v = goodParcel(u"2"_s); // the parcel itself is not a conflict
    EXPECT_TRUE(checks.save(v, u"5"_s, {2015, 1, 1}, {2025, 1, 1}).isSaved());
}

// A missing parcel number is a question, not a refusal: after "Da" the parcel is saved with 0 as
// its number.
TEST_F(RegisterFixture, parcelSave_missingNumberIsAskedAbout) {
    contracts::ParcelChecks checks(*db, ui);
    FieldValues v = goodParcel(u"1"_s);
    v.insert(u"PARCNR"_s, u"0"_s);
    ui.answers.enqueue(platform::Answer::Da);
    EXPECT_TRUE(checks.save(v, store::schema::NewRecordId, {2024, 1, 1}, {2030, 1, 1}).isSaved());
    // value(0) gives an empty message when nothing was asked, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(ui.messages.value(0).text, u"Nu ati scris numarul parcelei!\nContinuam asa?"_s);
    EXPECT_EQ(v.value(u"PARCNR"_s).toLongLong(), 0);
}

} // namespace

// A demo contract saves again as the generator wrote it: its codes, phone and e-mail pass the
// editor's own checks (a question about a shared title deed is answered "Da").
TEST_F(RegisterFixture, contractSave_demoContractsSaveAgainUnchanged) {
    QTemporaryDir demo;
    datagen::generate(demo.path(), {60, 1, 7, 1, true});
    store::Database demoDb(demo.path());
    store::Environment demoEnv = env;
    // Both folders must point at the demo data, otherwise the settings would still be read for the
    // fixture's folder.
    demoEnv.dataFolder = demoEnv.localDataFolder = demo.path();
    store::Settings demoSettings(demoEnv);
    contracts::ContractChecks checks(demoDb, demoSettings, ui);
    // A fixed day, so which demo contracts count as active does not change from one run to
    // another.
    checks.today = [] { return QDate(2025, 6, 15); };
    const store::ResultSet rows = demoDb.query(u"SELECT * FROM Contract"_s);
    // Without this an empty table would pass, since the loop would check nothing.
    ASSERT_EQ(rows.rowCount(), 60);
    for (const QVariantList& row : rows.rows) {
        // Dates stay dates and everything else becomes text, the same forms goodContract() uses.
        FieldValues v;
        for (qsizetype c = 0; c < rows.names.size(); ++c)
            v.insert(rows.names[c],
                     row[c].typeId() == QMetaType::QDate ? row[c] : QVariant(row[c].toString()));
        // The contract's own id keeps its number from being reported as a duplicate of itself.
        const QString id = v.value(u"IDCON"_s).toString();
        const SaveResult r = checks.save(v, id, u"Modificare Contract"_s);
        // Only a refusal fails the test; a declined question would pass as well.
        EXPECT_NE(r.outcome, SaveResult::Outcome::Refused)
            << id.toStdString() << ' ' << r.field.toStdString() << ": " << r.message.toStdString()
            << " (" << v.value(r.field).toString().toStdString() << ')';
    }
}
