// The change-log viewer over a real Log table: rows in identifier order, columns, band, closing.
#include "modal.h"
#include "sql/database.h"
#include "store/changelog.h"
#include "store/tables.h"
#include "testkit/render.h"
#include "ui/app/logmodel.h"
#include "ui/app/tlogview.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Each test reads three Log rows that init() writes to a fresh database in a temporary folder, so
// no test depends on another's data. The view gets those rows in two ways: load() fills it
// directly, while Execute() also shows it until it is closed. The checks go through the grid's
// model, so they cover the text a user would see.
class TLogViewTest : public QObject {
    Q_OBJECT
private:
    // Declared before the database, so that even without cleanup() the members' reverse
    // destruction drops the database before its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::Database> m_db;

private Q_SLOTS:
    // Qt Test runs this before every test function and again for each data row, so both ways of
    // closing start from three rows.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_db = std::make_unique<store::Database>(m_dir->path());
        store::CreateMissingTables(*m_db);
        // Out of file order on purpose: the viewer orders by IDLOG.
        const QString insert =
            u"INSERT INTO Log (IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR) VALUES (?, ?, ?, ?, ?)"_s;
        m_db->execute(insert, {3, QDate(2024, 3, 2), u"10:15:00"_s, u"Inchidere Terragest"_s,
                               u"PC1 - ion"_s});
        m_db->execute(
            insert, {1, QDate(2024, 3, 1), u"09:00:01"_s, u"Pornire Terragest"_s, u"PC1 - ion"_s});
        m_db->execute(insert,
                      {2, QDate(2024, 3, 1), u"09:05:30"_s,
                       u"Adaugare Contract Nr.12 / 01.03.2024, POPESCU ION."_s, u"PC2 - maria"_s});
    }
    void cleanup() {
        // The database goes first, while the folder it was opened on still exists.
        m_db.reset();
        m_dir.reset();
    }

    void showsEveryRowInIdentifierOrder() {
        ui::TLogView view;
        view.load(*m_db);
        const QAbstractItemModel* model = view.grid()->model();
        // A failed QCOMPARE leaves the function, so the loop below can't ask for rows that aren't
        // there.
        QCOMPARE(model->rowCount(), 3);
        const QStringList actions = {u"Pornire Terragest"_s,
                                     u"Adaugare Contract Nr.12 / 01.03.2024, POPESCU ION."_s,
                                     u"Inchidere Terragest"_s};
        // The rows went in as 3, 1, 2: insertion order would put "Inchidere Terragest" in row 0,
        // where identifier 1 belongs.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(model->index(r, ui::LogModel::Actiunea).data().toString(), actions[r]);
        QCOMPARE(model->index(0, ui::LogModel::Data).data().toString(), u"01.03.2024"_s);
        QCOMPARE(model->index(1, ui::LogModel::Ora).data().toString(), u"09:05:30"_s);
        QCOMPARE(model->index(1, ui::LogModel::Operator).data().toString(), u"PC2 - maria"_s);
    }

    void columnsBandAndGrid() {
        // Nothing is loaded here: titles and bands must be there before any rows are.
        ui::TLogView view;
        QCOMPARE(view.windowTitle(), u"Istoric modificari date"_s);
        QCOMPARE(view.findChild<QLabel*>(u"Label1"_s)->text(),
                 u"Ultimele actiuni facute in program"_s);
        QVERIFY(view.findChild<QLabel*>(u"Label1"_s)->font().bold());
        const QAbstractItemModel* model = view.grid()->model();
        const QStringList titles = {u"Data"_s, u"Ora"_s, u"Actiunea"_s, u"Operator"_s};
        // The first two columns share one band text. A null QString equals an empty one, so a
        // column with no band value passes too.
        const QStringList bands = {u"Data si ora"_s, u"Data si ora"_s, QString(), QString()};
        QCOMPARE(model->columnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
            QCOMPARE(model->headerData(c, Qt::Horizontal, ui::LogModel::BandRole).toString(),
                     bands[c]);
        }
        QCOMPARE(view.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        // Two rows of titles: the band above the column titles.
        QVERIFY(view.grid()->horizontalHeader()->sizeHint().height() >=
                2 * view.fontMetrics().height());
    }

    void closesWithInchideOrEsc_andLetsGoOfTheRows_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Inchide") << false;
        QTest::newRow("Esc") << true;
    }
    void closesWithInchideOrEsc_andLetsGoOfTheRows() {
        QFETCH(bool, escape);
        ui::TLogView view;
        // No row count is negative, so if the callback never runs, the comparison with 3 fails.
        int rowsWhileShown = -1;
        // Registered before Execute(), because the callback does the closing.
        test::whenModal([&](QWidget* w) {
            rowsWhileShown = view.grid()->model()->rowCount();
            if (escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(u"InchideB"_s)->click();
        });
        view.Execute(*m_db);
        QCOMPARE(rowsWhileShown, 3);
        QVERIFY(!view.isVisible());
        // The view is still alive here, so the fall from 3 rows to 0 comes from closing, not from
        // destruction.
        QCOMPARE(view.grid()->model()->rowCount(), 0);
    }

    void renderToPng() {
        ui::TLogView view;
        view.load(*m_db);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        if (!testkit::render(view, u"tlogview"_s))
            QSKIP("TERRAGEST_RENDER_DIR names no folder to render into");
    }
};

// Supplies a main() with the QApplication that widgets need.
QTEST_MAIN(TLogViewTest)
#include "tlogview_test.moc"
