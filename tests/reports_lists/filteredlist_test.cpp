// Filtered lists: which rows the conditions select and in which order, the header markers, the
// model that cannot be opened, and showing and restoring the six models.
#include "listsfixture.h"

#include "reports/filteredlist.h"
#include "store/schema.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;
using reports::FilterChoices;
using reports::ListKind;

namespace {

// Lessors and dates are set so that the list order differs from the order of insertion: by lessor,
// then contract date, it is 20, 10, 9, 21.
struct Filtered : ListsFixture {
    int p1 = 0, p2 = 0, orphan = 0;
    void SetUp() override {
        ListsFixture::SetUp();
        const int c1 = contract({{u"NRCON"_s, 9},
                                 {u"NUME1"_s, u"BARBU ION"_s},
                                 {u"DATACON"_s, QDate(2015, 3, 1)},
                                 {u"EXPIRA"_s, QDate(2020, 3, 1)},
                                 {u"VALOARE"_s, 100}});
        contract({{u"NRCON"_s, 10},
                  {u"NUME1"_s, u"ALEXE ANA"_s},
                  {u"TIPCON"_s, u"COMODAT"_s},
                  {u"DATACON"_s, QDate(2019, 5, 1)},
                  {u"VALOARE"_s, 300},
                  {u"TIPPLATA"_s, u"EURO"_s}});
        const int c3 = contract({{u"NRCON"_s, 20},
                                 {u"NUME1"_s, u"ALEXE ANA"_s},
                                 {u"DATACON"_s, QDate(2018, 1, 1)},
                                 {u"VALOARE"_s, 300}});
        contract({{u"NRCON"_s, 21},
                  {u"NUME1"_s, u"CIOBANU GH"_s},
                  {u"VALOARE"_s, 250},
                  {u"TIPPLATA"_s, u"EURO"_s}});
        // As text the tarla numbers sort 10, 2, 9, as values 2, 9, 10, which lets a test tell the
        // two orders apart.
        p1 = parcel(c1, {{u"TARLANR"_s, u"10"_s}, {u"SUPRAF"_s, 1.5}});
        p2 = parcel(c3, {{u"TARLANR"_s, u"2"_s}, {u"SUPRAF"_s, 0.5}});
        // No contract has the id 99, so this parcel stands without one.
        orphan = parcel(99, {{u"TARLANR"_s, u"9"_s}, {u"SUPRAF"_s, 2.5}});
    }
    // Runs the built statement against the real tables with its values bound and returns one
    // column in row order, so a case checks the selection and the sorting together.
    QList<qint64> select(const FilterChoices& choices, const QString& field) {
        const auto s = reports::buildFilterStatement(choices);
        const store::ResultSet rows = db->query(s.sql, s.values);
        QList<qint64> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, field).toLongLong();
        return out;
    }
};

FilterChoices contracts(QHash<QString, QVariant> values,
                        QHash<QString, std::pair<QVariant, QVariant>> ranges = {}) {
    return {ListKind::Contracts, std::move(values), std::move(ranges)};
}

TEST_F(Filtered, conditionsSelectTheRowsInLessorAndDateOrder) {
    struct Case {
        const char* name;
        FilterChoices choices;
        QList<qint64> numbers;
    };
    // Pasted into the statement, the quote would end the text and the OR would let every contract
    // through; bound as a value it matches no name.
    const QString hostile = u"ALEXE ANA' OR '1'='1"_s;
    // The value range 250 to 300 meets both of its ends: 21 has 250, 10 and 20 have 300, and 9
    // with 100 is left out. Adding EURO then drops 20, which is paid in LEI by the fixture's
    // default. Conditions that do not apply to contracts, or name no known field, leave the full
    // list instead of an empty one.
    const std::vector<Case> cases{
        {"no condition lists every contract", contracts({}), {20, 10, 9, 21}},
        {"a number range includes both ends", contracts({}, {{u"NRCON"_s, {10, 20}}}), {20, 10}},
        {"a one-day date range",
         contracts({}, {{u"DATACON"_s, {QDate(2018, 1, 1), QDate(2018, 1, 1)}}}),
         {20}},
        {"a value range alone", contracts({}, {{u"VALOARE"_s, {250.0, 300.0}}}), {20, 10, 21}},
        {"a value range with a payment kind",
         contracts({{u"TIPPLATA"_s, u"EURO"_s}}, {{u"VALOARE"_s, {250.0, 300.0}}}),
         {10, 21}},
        {"the contract type", contracts({{u"TIPCON"_s, u"COMODAT"_s}}), {10}},
        {"a parcel condition is ignored for contracts",
         contracts({{u"TARLANR"_s, u"10"_s}}),
         {20, 10, 9, 21}},
        {"a typed quote is a value, not SQL", contracts({{u"NUME1"_s, hostile}}), {}},
        {"a choice naming no condition is ignored",
         contracts({{u"NRCON) OR (1"_s, 1}}),
         {20, 10, 9, 21}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(select(c.choices, u"NRCON"_s), c.numbers) << c.name;
}

TEST_F(Filtered, surfacesListParcelsWithTheirContractsAndThoseWithout) {
    struct Case {
        const char* name;
        FilterChoices choices;
        QList<qint64> parcels;
    };
    // A parcel without a contract has no lessor and comes first; p2 precedes p1 because ALEXE
    // precedes BARBU. The orphan's surface of 2.5 lies outside 0.5 to 1.5, so the range drops it
    // too.
    const std::vector<Case> cases{
        {"no condition, the parcel without a contract first",
         {ListKind::Surfaces, {}, {}},
         {orphan, p2, p1}},
        {"tarla number", {ListKind::Surfaces, {{u"TARLANR"_s, u"10"_s}}, {}}, {p1}},
        {"parcel surface range", {ListKind::Surfaces, {}, {{u"SUPRAF"_s, {0.5, 1.5}}}}, {p2, p1}},
        {"a contract condition drops the orphan",
         {ListKind::Surfaces, {{u"NUME1"_s, u"BARBU ION"_s}}, {}},
         {p1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(select(c.choices, u"IDPARC"_s), c.parcels) << c.name;
}

TEST_F(Filtered, durationIsTheDifferenceOfTheYears) {
    // The range 9 to 9 picks one contract, running from 2015 to 2020, so DURATA is 2020 - 2015 =
    // 5.
    const auto s = reports::buildFilterStatement(contracts({}, {{u"NRCON"_s, {9, 9}}}));
    EXPECT_EQ(db->query(s.sql, s.values).value(0, u"DURATA"_s).toInt(), 5);
}

TEST_F(Filtered, tarlaNumbersListInTheOrderOfTheirValue) {
    const auto* tarla = reports::filterCondition(store::schema::f::TARLANR);
    ASSERT_NE(tarla, nullptr);
    // The entry for no choice leads, followed by the values in use. For the payment kinds below,
    // two contracts pay in EURO and two in LEI, yet each kind appears once.
    EXPECT_EQ(reports::filterListItems(*db, *tarla),
              (QStringList{u" * indiferent *"_s, u"2"_s, u"9"_s, u"10"_s}));
    const auto* kind = reports::filterCondition(store::schema::f::TIPPLATA);
    EXPECT_EQ(reports::filterListItems(*db, *kind),
              (QStringList{u"* indiferent *"_s, u"EURO"_s, u"LEI"_s}));
}

TEST_F(Filtered, theListFillsTheModelWithTheChosenTypeInTheHeader) {
    struct Case {
        QHash<QString, QVariant> values;
        QString header;
        int rows;
    };
    // Without a type, the header shows the entry for no choice in the type's place. The total
    // follows the last row: 7 + 4 = 11 for the full list and 7 + 1 = 8 for the one COMODAT.
    const std::vector<Case> cases{
        {{}, u"CONTRACTE DE  * indiferent *"_s, 4},
        {{{u"TIPCON"_s, u"COMODAT"_s}}, u"CONTRACTE DE COMODAT"_s, 1},
    };
    for (const Case& c : cases) {
        reports::TExportXLSModel engine(ui, env.programFolder);
        ASSERT_TRUE(
            reports::CreazaRaport(engine, *db, env, u"COMUNA LUNCA"_s, contracts(c.values), 1, ui));
        EXPECT_EQ(engine.ReadCell(1, 1).toString(), u"COMUNA LUNCA"_s);
        EXPECT_EQ(engine.ReadCell(3, 12).toString(), c.header);
        // Rows from 7 down, then the total row.
        EXPECT_EQ(engine.ReadCell(7 + c.rows, 18).toString(), u"TOTAL"_s);
        engine.close();
    }
    EXPECT_TRUE(QFile::exists(env.dataFolder + u"/Expirate1.xls"_s)); // written when missing
}

TEST_F(Filtered, durationReachesTheSecondParcelModel) {
    reports::TExportXLSModel engine(ui, env.programFolder);
    // The lessor condition leaves the one parcel p1. In this model the rows begin at 5, not 7,
    // with the duration in column 5 and the surface of 1.5 in column 6.
    ASSERT_TRUE(reports::CreazaRaport(
        engine, *db, env, {}, {ListKind::Surfaces, {{u"NUME1"_s, u"BARBU ION"_s}}, {}}, 2, ui));
    EXPECT_EQ(engine.ReadCell(5, 2).toString(), u"BARBU ION"_s);
    EXPECT_EQ(engine.ReadCell(5, 5).toDouble(), 5);
    EXPECT_EQ(engine.ReadCell(5, 6).toDouble(), 1.5);
}

TEST_F(Filtered, aModelThatCannotBeOpenedIsReportedAndNothingIsFilled) {
    const QString file = reports::filterModelFile(env, ListKind::Contracts, 2);
    // The file exists but holds no workbook; it is not written anew as a missing model would be,
    // and the report gives up.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a workbook");
    damaged.close();
    reports::TExportXLSModel engine(ui, env.programFolder);
    EXPECT_FALSE(reports::CreazaRaport(engine, *db, env, {}, contracts({}), 2, ui));
    EXPECT_FALSE(engine.modelOpen());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, u"Creare raport"_s);
    EXPECT_EQ(ui.messages[0].text, u"Fisierul model "_s + QDir::toNativeSeparators(file) +
                                       u" este deschis!\nInchideti Excelul si reincercati!"_s);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
}

TEST_F(Filtered, restoringAModelKeepsTheUsersOneWhileItIsOpenElsewhere) {
    for (ListKind kind : {ListKind::Contracts, ListKind::Surfaces})
        for (int model = 1; model <= 3; ++model) {
            const QString file = reports::filterModelFile(env, kind, model);
            const QFileInfo info(file);
            // A lock file beside the workbook marks it as open in another program; for
            // Expirate1.xls it is named .~lock.Expirate1.xls#.
            const QString lock = info.dir().filePath(u".~lock."_s + info.fileName() + u"#"_s);
            QFile mine(file);
            ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
            // Four bytes stand for the user's own model, so the file size alone tells whether it
            // was kept or replaced.
            mine.write("mine");
            mine.close();
            QFile(lock).open(QIODevice::WriteOnly);

            reports::Refamodel(env, kind, model, ui);
            EXPECT_EQ(ui.lastText(), u"Inchideti mai intai Excelul!"_s) << file.toStdString();
            EXPECT_EQ(QFileInfo(file).size(), 4);

            // With the lock gone the same call goes through, and a model of more than 1000 bytes
            // takes the place of the four.
            QFile::remove(lock);
            reports::Refamodel(env, kind, model, ui);
            EXPECT_EQ(ui.lastText(), u"Modelul Excel a fost inlocuit cu cel initial!"_s);
            EXPECT_EQ(ui.messages.last().kind, platform::MessageKind::Information);
            EXPECT_GT(QFileInfo(file).size(), 1000) << file.toStdString();

            // With the model deleted, ArataModel has to write it before it opens it.
            QFile::remove(file);
            reports::ArataModel(env, kind, model, ui);
            EXPECT_TRUE(QFile::exists(file));
            EXPECT_EQ(ui.openedDocuments.last(), file);
        }
}

} // namespace
