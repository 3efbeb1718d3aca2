// A register grid whose columns stay within its width: with room, every title on one line; with
// less, the titles wider than their rows on two lines and no sideways scrolling; each band as wide
// as its title; a column keeps its widest row while scrolling and lets it go when the rows are
// loaded again. Widths are taken from the grid's own hints, so the checks hold in any font and
// in the styles of both systems.

#include "contracts/rowsmodel.h"
#include "ui/contracts/registergrid.h"
#include "ui/widgets/bandedheader.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include <memory>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int BandRole = contracts::RowsModel::BandRole;

// Short values under long titles, a long name, and a band over two of them; the rows loaded
// anew as a register loads them.
class ParcelsModel : public QAbstractTableModel {
public:
    struct Column {
        const char* title;
        const char* band;
        const char* value;
    };
    static constexpr Column Columns[] = {
        {"Nume si prenume", "", "POPESCU V. ION GHEORGHE"},
        {"Tarla Numar", "Tarla", "12"},
        {"Nr. parcela", "Identificare APIA", "7"},
        {"Nr. cultura", "Identificare APIA", "3"},
        {"Supraf.  -ha-", "", "1.25"},
        {"Act de proprietate", "", "TP 1/1990"},
    };

    // `rows` rows, the last one's name `longest` when given.
    void load(int rows, const QString& longest = {}) {
        beginResetModel();
        m_rows = rows;
        m_longest = longest;
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return m_rows; }
    int columnCount(const QModelIndex& = {}) const override { return int(std::size(Columns)); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 0 && index.row() == m_rows - 1 && !m_longest.isEmpty())
            return m_longest;
        return QString::fromLatin1(Columns[index.column()].value);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(Columns[section].title);
        if (role == BandRole)
            return QString::fromLatin1(Columns[section].band);
        return {};
    }

private:
    int m_rows = 0;
    QString m_longest;
};

struct Grid {
    ParcelsModel model;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTableView* view = nullptr;
    ui::BandedHeader* header = nullptr;

    explicit Grid(int rows, const QString& longest = {}) {
        model.load(rows, longest);
        view = ui::makeRegisterGrid("SMDBGrid1", &model, window.get(), ui::ColumnFit::WithinWidth);
        header = qobject_cast<ui::BandedHeader*>(view->horizontalHeader());
        window->resize(900, 300);
        view->setGeometry(0, 0, 900, 300);
        window->show();
        QApplication::processEvents();
    }
    // The grid resized so that its rows have `room` pixels across.
    void giveRoom(int room) {
        view->resize(room + view->width() - view->viewport()->width(), view->height());
        QApplication::processEvents();
    }
    int columns() const { return model.columnCount(); }
    // What the columns need with their titles on one line, or on two; bands left aside.
    int needed(bool twoLines) const {
        const QList<int> rows = ui::rowWidthsInSight(view);
        int sum = 0;
        for (int c = 0; c < columns(); ++c)
            sum += std::max(rows[c], header->titleSizeHint(c, twoLines));
        return sum;
    }
    // Whatever of a title, a row or a band the columns cut.
    QStringList cuts() const {
        QStringList faults;
        for (int c = 0; c < columns(); ++c) {
            if (header->sectionSizeHint(c) > header->sectionSize(c))
                faults << u"title of column %1"_s.arg(c);
            // The rows in sight as the view measures them (public in its base class).
            if (static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c) >
                header->sectionSize(c))
                faults << u"rows of column %1"_s.arg(c);
            if (header->sectionViewportPosition(c) + header->sectionSize(c) >
                view->viewport()->width())
                faults << u"column %1 past the edge"_s.arg(c);
        }
        const int apia = header->sectionSize(2) + header->sectionSize(3);
        if (header->bandSizeHint(u"Identificare APIA"_s) > apia)
            faults << u"band Identificare APIA"_s;
        if (header->bandSizeHint(u"Tarla"_s) > header->sectionSize(1))
            faults << u"band Tarla"_s;
        return faults;
    }
};

} // namespace

class ColumnsWithinWidthTest : public QObject {
    Q_OBJECT
private:
    QString m_style;

private Q_SLOTS:
    void init() { m_style = QApplication::style()->name(); }
    void cleanup() { QApplication::setStyle(m_style); }

    void columnsStayWithinTheGridAndShowTheirTexts_data() {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << u"Fusion"_s;
        QTest::newRow("Windows") << u"Windows"_s;
    }
    void columnsStayWithinTheGridAndShowTheirTexts() {
        QFETCH(const QString, style);
        QStyle* chosen = QStyleFactory::create(style);
        QVERIFY(chosen);
        QApplication::setStyle(chosen);
        Grid grid(5);
        const int oneLine = grid.needed(false), twoLines = grid.needed(true);
        QVERIFY2(twoLines < oneLine - 40, "the long titles break into shorter lines");
        const int oneLineHeight = grid.header->height();

        // Room for every title on one line: none breaks.
        grid.giveRoom(oneLine + 30);
        QVERIFY(grid.header->wrappedSections().isEmpty());
        QCOMPARE(grid.view->horizontalScrollBar()->maximum(), 0);
        QVERIFY2(grid.cuts().isEmpty(), qPrintable(grid.cuts().join(u", "_s)));

        // Less: the titles wider than their rows break, the names' title does not, and the
        // header grows a line for them.
        grid.giveRoom((oneLine + twoLines) / 2);
        const QSet<int> wrapped = grid.header->wrappedSections();
        QVERIFY(wrapped.contains(1) && wrapped.contains(4) && wrapped.contains(5));
        QVERIFY(!wrapped.contains(0));
        QVERIFY(grid.header->shownTitle(5).contains(u'\n'));
        QVERIFY(grid.header->height() > oneLineHeight);
        QCOMPARE(grid.view->horizontalScrollBar()->maximum(), 0);
        QVERIFY2(grid.cuts().isEmpty(), qPrintable(grid.cuts().join(u", "_s)));

        // Room again: one line each, the header as it was.
        grid.giveRoom(oneLine + 30);
        QVERIFY(grid.header->wrappedSections().isEmpty());
        QCOMPARE(grid.header->height(), oneLineHeight);
    }

    // Too narrow even with broken titles: the grid scrolls, and cuts nothing but at its edge.
    void aGridTooNarrowScrollsWithItsTextsWhole() {
        Grid grid(5);
        grid.giveRoom(grid.needed(true) / 2);
        QVERIFY(grid.view->horizontalScrollBar()->maximum() > 0);
        for (const QString& fault : grid.cuts())
            QVERIFY2(fault.endsWith(u"past the edge"_s), qPrintable(fault));
    }

    // A long name further down widens its column when it comes in sight, and the column stays
    // so when it scrolls out again; loading other rows lets the width go.
    void aColumnKeepsItsWidestRowUntilTheRowsAreLoadedAgain() {
        const QString longest = u"NISTOR-SARBU-DUMITRESCU I. ION CONSTANTIN ALEXANDRU"_s;
        Grid grid(400, longest);
        grid.giveRoom(grid.needed(false) + 400);
        const int before = grid.header->sectionSize(0);
        grid.view->scrollToBottom();
        QApplication::processEvents();
        const int widened = grid.header->sectionSize(0);
        QVERIFY(widened > before);
        QVERIFY(widened >= grid.view->fontMetrics().horizontalAdvance(longest));
        grid.view->scrollToTop();
        QApplication::processEvents();
        QCOMPARE(grid.header->sectionSize(0), widened);

        grid.model.load(400);
        QApplication::processEvents();
        QCOMPARE(grid.header->sectionSize(0), before);
    }
};

QTEST_MAIN(ColumnsWithinWidthTest)
#include "columnswithinwidth_test.moc"
