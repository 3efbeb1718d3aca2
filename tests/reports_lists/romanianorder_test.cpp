// Lists by name show the names in Romanian order, whatever their bytes say: the filtered list of
// contracts and the summary per lessor.
#include "listsfixture.h"
#include "testkit/romaniannames.h"

#include "reports/filteredlist.h"
#include "reports/lessorsummary.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using testkit::InRomanianOrder;
const QStringList& Names = testkit::RomanianNames;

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
