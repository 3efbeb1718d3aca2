// The register's exports and the nominal table's rows, on a real data folder; the workbooks made
// are read back with python3-xlrd.
#include "sidefixture.h"

#include "contracts/nominaltable.h"
#include "contracts/registerexports.h"
#include "reports/reporterror.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets up contracts and parcels in a real database, builds the nominal table and the workbook
// exports from them, and checks what comes out. The exports work on what the register shows at
// that moment, so a test adds its rows first, then calls ShowRegister, then filters, sorts or
// selects. Table rows are compared directly, while workbooks come back from readWorkbook as JSON
// rows, from which listedRows picks the numbered ones. The shared ui object records messages,
// opened documents and progress, which the tests inspect afterwards.
struct Exports : SideFixture {
    std::unique_ptr<contracts::RegisterExports> exports;
    // The base set-up has to run first, because the constructor here dereferences db and takes env
    // and ui.
    void SetUp() override {
        SideFixture::SetUp();
        exports =
            std::make_unique<contracts::RegisterExports>(*db, env, ui, u"PRIMARIA VALEA MARE"_s);
    }
};

// Flattens a row to text so that number and string cells compare alike: a numeric 1 becomes "1". A
// cell that is neither a number nor a string becomes an empty string.
QStringList texts(const QJsonArray& row) {
    QStringList t;
    for (const auto& c : row)
        t.append(c.isDouble() ? QString::number(c.toDouble()) : c.toString());
    return t;
}

TEST_F(Exports, nominalTableRows) {
    // The fields from name to parcels are stored in the database; those from ndcon to categ are
    // the column values expected back.
    struct Case {
        const char* name;
        QDate datacon, expira, datainreg;
        const char* nrcper;
        QList<std::pair<double, QString>> parcels;
        const char* ndcon;
        const char* ndinr;
        double sup;
        QVariant durata;
        const char* categ;
    };
    // Names start with A to E so that the table's order by lessor matches the array's order.
    // DURATA is expected to follow the year numbers: 2015 - 2010 = 5, and 2021 - 2020 = 1 even
    // though that term lasts almost two full years. Categories are expected once each and in
    // alphabetical order, so Vie and Arabil give "Arabil; Vie;".
    const Case cases[] = {
        {"A CALENDAR",
         {2010, 3, 1},
         {2015, 2, 28},
         {2010, 3, 5},
         "",
         {{2.5, u"Arabil"_s}},
         "1/01.03.2010",
         "1/05.03.2010",
         2.5,
         qint64(5),
         "Arabil;"},
        {"B FARA INREG",
         {2020, 1, 1},
         {2021, 12, 31},
         {},
         "X",
         {{1, u"Vie"_s}, {2, u"Arabil"_s}},
         "2/X/01.01.2020",
         "2/ -",
         3,
         qint64(1),
         "Arabil; Vie;"},
        {"C GOL",
         {2020, 1, 1},
         {2025, 1, 1},
         {2020, 1, 2},
         "",
         {},
         "3/01.01.2020",
         "3/02.01.2020",
         0,
         qint64(5),
         " - "},
        // An empty category is left out of the text; its surface counts.
        {"D CATEG GOALA",
         {2020, 1, 1},
         {2025, 1, 1},
         {},
         "",
         {{1.25, u""_s}, {0.5, u"Pasune"_s}, {0.25, u"Pasune"_s}},
         "4/01.01.2020",
         "4/ -",
         2,
         qint64(5),
         "Pasune;"},
        {"E DOAR GOALA",
         {2020, 1, 1},
         {2025, 1, 1},
         {},
         "",
         {{0.75, u""_s}},
         "5/01.01.2020",
         "5/ -",
         0.75,
         qint64(5),
         " - "},
    };
    qint64 nr = 0, idparc = 100;
    for (const Case& c : cases) {
        const qint64 id =
            addContract(++nr, QLatin1String(c.name), c.datacon, c.expira, QLatin1String(c.nrcper));
        // A case with an empty date stores a null DATAINREG, which the table must print as a dash,
        // as in "2/ -".
        db->execute(u"UPDATE Contract SET NRINREG = ?, DATAINREG = ? WHERE IDCON = ?"_s,
                    {nr, c.datainreg.isValid() ? QVariant(c.datainreg) : QVariant(), id});
        for (const auto& [s, categ] : c.parcels)
            addParcel(id, ++idparc, s, categ);
    }
    reg->ShowRegister();
    // Cases A and B ended in 2015 and 2021, so the filter must admit expired contracts or their
    // rows would be missing.
    contracts::RegisterFilter all;
    all.onlyActive = false;
    reg->Filtru(all);
    const store::ResultSet table = contracts::NominalTable(*db, ui).build(reg->shownContracts());
    // Must stop the test on a mismatch: the loop below uses the row number as an index into cases.
    ASSERT_EQ(table.rowCount(), int(std::size(cases)));
    for (int i = 0; i < table.rowCount(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.value(i, u"NUME1"_s).toString(), QLatin1String(c.name));
        EXPECT_EQ(table.value(i, u"NDCON"_s).toString(), QLatin1String(c.ndcon));
        EXPECT_EQ(table.value(i, u"NDINR"_s).toString(), QLatin1String(c.ndinr));
        // For D the sum is 1.25 + 0.5 + 0.25 = 2; C has no parcels and must still give 0.
        EXPECT_DOUBLE_EQ(table.value(i, u"SUP"_s).toDouble(), c.sup);
        EXPECT_EQ(table.value(i, u"DURATA"_s), c.durata);
        EXPECT_EQ(table.value(i, u"CATEG"_s).toString(), QLatin1String(c.categ));
    }
    EXPECT_EQ(ui.progressDepth, 0);
}

TEST_F(Exports, nominalTableOrdersByLessorThenNumberAndStepsEveryThirtyContracts) {
    // Numbers run down from 100 to 40. Even ones go to ALFA (31 contracts) and odd ones to ZETA
    // (30), so insertion order differs from the order expected in the table.
    for (int i = 0; i < 61; ++i)
        addContract(100 - i, i % 2 ? u"ZETA"_s : u"ALFA"_s, {2024, 1, 1}, {2030, 1, 1});
    reg->ShowRegister();
    const store::ResultSet table = contracts::NominalTable(*db, ui).build(reg->shownContracts());
    EXPECT_EQ(ui.progressShown, 1);
    // 61 contracts contain two full groups of thirty, hence two steps; the last contract adds
    // none.
    EXPECT_EQ(ui.progressSteps, 2);
    EXPECT_EQ(ui.progressDepth, 0);
    ASSERT_EQ(table.rowCount(), 61);
    EXPECT_EQ(table.value(0, u"NUME1"_s).toString(), u"ALFA"_s);
    // NDCON sorts as text, so "100/..." comes before "40/..." because '1' is less than '4'. A
    // numeric order would put 40 first.
    EXPECT_EQ(table.value(0, u"NDCON"_s).toString(), u"100/01.01.2024"_s);
    EXPECT_EQ(table.value(1, u"NDCON"_s).toString(), u"40/01.01.2024"_s); // text order
    EXPECT_EQ(table.value(60, u"NUME1"_s).toString(), u"ZETA"_s);
}

TEST_F(Exports, exportListsExactlyTheShownContractsInTheirOrder) {
    const QDate from{2024, 1, 1};
    addContract(1, u"POPA ANA"_s, from, {2030, 1, 1});
    addContract(2, u"POPESCU ION"_s, {2024, 2, 1}, {2031, 1, 1});
    addContract(3, u"POPOVICI DAN"_s, from, {2020, 1, 1}); // expired: hidden
    addContract(4, u"IONESCU VASILE"_s, from, {2030, 1, 1});
    db->execute(u"UPDATE Contract SET SUPRAFT = NRCON * 1.25, VALOARE = NRCON * 100"_s);
    // Contract 2 gets a zero value so that the export has one to print as a dash.
    db->execute(u"UPDATE Contract SET VALOARE = 0 WHERE NRCON = 2"_s);
    reg->ShowRegister();
    contracts::RegisterFilter f;
    // Three names begin with POP, but contract 3 has expired, so only contracts 1 and 2 remain.
    f.nume1 = u"POP"_s;
    reg->Filtru(f);
    // In ascending order both keys put contract 1 ahead of contract 2: 1 before 2, and POPA before
    // POPESCU.
    reg->sortContractsBy(u"NRCON"_s);
    reg->sortContractsBy(u"NUME1"_s);

    const QString result = exports->ExpConBClick(*reg);
    ASSERT_FALSE(result.isEmpty());
    EXPECT_EQ(ui.openedDocuments, QStringList{result});
    const QJsonArray rows = readWorkbook(result);
    // readWorkbook returns an empty array on failure, so stop here instead of failing on each cell
    // below.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].toArray()[0].toString(), u"PRIMARIA VALEA MARE"_s);
    // The filter's tipCon has not been set yet, and the heading says so; the second export below
    // sets it.
    EXPECT_EQ(rows[2].toArray()[11].toString(), u"CONTRACTE DE * indiferent *"_s);
    const QList<QJsonArray> listed = listedRows(rows);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(texts(listed[0]).mid(0, 2), (QStringList{u"1"_s, u"1"_s}));
    EXPECT_EQ(listed[0][10].toString(), u"POPA ANA"_s);
    EXPECT_EQ(texts(listed[1]).mid(0, 2), (QStringList{u"2"_s, u"2"_s}));
    EXPECT_EQ(listed[1][10].toString(), u"POPESCU ION"_s);
    EXPECT_EQ(listed[1][19].toString(), u"-"_s); // a zero value
    EXPECT_FALSE(totalRow(rows).isEmpty());

    // Only the heading matters in this second export, so it makes no difference whether any
    // contract has this type.
    f.tipCon = u"ARENDA"_s;
    reg->Filtru(f);
    const QJsonArray typed = readWorkbook(exports->ExpConBClick(*reg));
    ASSERT_GT(typed.size(), 2);
    EXPECT_EQ(typed[2].toArray()[11].toString(), u"CONTRACTE DE ARENDA"_s);
}

TEST_F(Exports, parcelsExportAndItsRefusals) {
    const qint64 id = addContract(9, u"MARIN GEORGE"_s, {2024, 1, 1}, {2030, 1, 1});
    addContract(10, u"FARA PARCELE"_s, {2024, 2, 1}, {2030, 1, 1});
    addParcel(id, 1, 1.75, u"Arabil"_s, u"LA VIE"_s);
    addParcel(id, 2, 0.5, u"Vie"_s, u"DEAL"_s);
    reg->ShowRegister();
    EXPECT_TRUE(exports->ExpParcXLSBClick(*reg).isEmpty()); // the last one, without parcels
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, u"Export parcele"_s);
    EXPECT_EQ(ui.messages[0].text, u"Nu aveti nici o parcela introdusa!"_s);

    // The parcel export follows the register's current contract, so the one with parcels has to be
    // selected before trying again.
    ASSERT_TRUE(reg->selectContractById(id));
    const QString result = exports->ExpParcXLSBClick(*reg);
    const QJsonArray rows = readWorkbook(result);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].toArray()[0].toString(), u"CONTRACT MARIN GEORGE"_s);
    const QList<QJsonArray> listed = listedRows(rows);
    ASSERT_EQ(listed.size(), 2);
    // Column 1 holds the parcel's TARLADEN and column 8 its surface.
    EXPECT_EQ(listed[0][1].toString(), u"LA VIE"_s);
    EXPECT_DOUBLE_EQ(listed[1][8].toDouble(), 0.5);
    // The work copy of the model is gone; only the result stays.
    EXPECT_TRUE(QDir(env.programFolder).entryList({u"DetCon*"_s}).isEmpty());
}

TEST_F(Exports, aMissingModelProducesNothing) {
    addContract(1, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
    reg->ShowRegister();
    // SideFixture put this model in the data folder. Asserting the removal makes sure the
    // exception below comes from its absence.
    ASSERT_TRUE(QFile::remove(QDir(env.dataFolder).filePath(u"TabNom.xls"_s)));
    EXPECT_THROW(exports->TabConBClick(*reg), reports::ReportError);
    // Even when the export ends in an exception, the progress display must be closed, no Rap* file
    // may stay behind and no document may be opened.
    EXPECT_EQ(ui.progressDepth, 0);
    EXPECT_TRUE(QDir(env.programFolder).entryList({u"Rap*"_s}).isEmpty());
    EXPECT_TRUE(ui.openedDocuments.isEmpty());
}

} // namespace
