// Lists by name show the names in Romanian order, whatever their bytes say: the filtered list of
// contracts and the summary per lessor.
#include "listsfixture.h"

#include "reports/filteredlist.h"
#include "reports/lessorsummary.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList Names{u"\u0162\u0102RAN ION"_s,
                        u"VASILE ANA"_s,
                        u"\u00CENSUR\u0102\u0162EI M"_s,
                        u"ANA"_s,
                        u"\u0102LDEA"_s,
                        u"SANDU"_s,
                        u"\u015ETEFAN"_s,
                        u"TUDOR"_s,
                        u"IONESCU"_s};
const QStringList InRomanianOrder{
    u"ANA"_s,       u"\u0102LDEA"_s,  u"IONESCU"_s, u"\u00CENSUR\u0102\u0162EI M"_s,
    u"SANDU"_s,     u"\u015ETEFAN"_s, u"TUDOR"_s,   u"\u0162\u0102RAN ION"_s,
    u"VASILE ANA"_s};

struct RomanianOrder : ListsFixture {
    void SetUp() override {
        ListsFixture::SetUp();
        for (const QString& name : Names)
            contract({{u"NUME1"_s, name}, {u"DATACON"_s, QDate(2020, 1, 10)}});
    }
    // The names met in `column` from `first` row down, in row order.
    QStringList namesIn(reports::TExportXLSModel& engine, int first, int column) {
        QStringList out;
        for (int r = first; r < first + 3 * int(Names.size()); ++r)
            if (const QString t = engine.ReadCell(r, column).toString(); Names.contains(t))
                out << t;
        return out;
    }
};

TEST_F(RomanianOrder, theFilteredListOfContracts) {
    reports::TExportXLSModel engine(ui, env.programFolder);
    ASSERT_TRUE(reports::CreazaRaport(engine, *db, env, u"COMUNA"_s,
                                      {reports::ListKind::Contracts, {}, {}}, 1, ui));
    QStringList found;
    for (int c = 1; c <= 30 && found.isEmpty(); ++c)
        found = namesIn(engine, 7, c);
    EXPECT_EQ(found, InRomanianOrder);
}

TEST_F(RomanianOrder, theSummaryPerLessor) {
    reports::TExportXLSModel engine(ui, env.programFolder);
    reports::Centralizatorpearendatori(engine, *db, env, QDate(2024, 5, 1));
    EXPECT_EQ(namesIn(engine, 6, 2), InRomanianOrder);
}

} // namespace
