// The selection dialogs of the payment, contract and parcel reports driven offscreen through
// their object names: their lists and defaults, the checks of "&Am ales" with their messages and
// balloons, the choices they hand on, and the nine menu handlers each opening its workbook and
// leaving no work file behind. With TERRAGEST_RENDER_DIR set, the dialogs are also rendered there.
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "testkit/programfolder.h"
#include "testkit/render.h"
#include "ui/reports/paymentreportwindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// Checks the dialogs first one by one, through their own modal calls and choices(), and then
// through the handlers of PaymentReportWindows, which show a dialog, build the report and open it.
// The folder, the database and the rows written by initTestCase() serve all tests. Hints and
// messages in ui are never cleared, so tests compare counts from before and after a step or look
// at the last entry. Every modal call blocks, so the step that answers it is queued first with
// whenShown().
class PaymentReportDialogsTest : public QObject {
    Q_OBJECT

    // Work files are looked for among the program folder's files, so temporary files go there too.
    testkit::ProgramFolder folder{testkit::Layout().withTables().tempInProgramFolder()};
    // A reference into folder, which therefore has to be declared, and so built, before it.
    store::Environment& env = folder.env;
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    std::unique_ptr<store::Database> db;
    // Declared after the database it refers to, so it is destroyed first.
    std::unique_ptr<ui::PaymentReportWindows> windows;
    // A fixed day keeps the lists of years and the default periods the same whenever the test
    // runs; the last day of a long month also tests counting back by months.
    const QDate today{2024, 8, 31};

    void render(QWidget* w, const QString& name) { testkit::render(*w, name); }
    void whenShown(std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); }
    template <typename T>
    static T* child(QWidget& w, const QString& name) {
        // Ends the program when a control is missing, since a queued step that merely returned
        // would leave its modal dialog open.
        T* c = w.findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // Presses the accepting button, which has the same object name in all these dialogs.
    static void choose(QWidget& w) { child<QPushButton>(w, u"MemoBut"_s)->click(); }
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

private Q_SLOTS:
    // Runs once, before the tests. The rows are chosen so that each list has something to leave
    // out or to merge: contract 3 is of another type, contract 2 has another lessee, and two of
    // the three parcels share a locality.
    void initTestCase() {
        db = std::make_unique<store::Database>(env.dataFolder);
        const QDate day(2023, 5, 1);
        for (int i = 1; i <= 3; ++i) {
            db->execute(u"INSERT INTO Contract (IDCON, TIPCON, NRCON, DATACON, EXPIRA, NUME1, "
                        "NUME2, SUPRAFT, VALOARE, TIPPLATA) VALUES (?, ?, ?, ?, ?, ?, ?, 2, 500, "
                        "'LEI')"_s,
                        {i, i == 3 ? u"CONCESIUNE"_s : u"ARENDA"_s, 10 * i, day, day.addYears(5),
                         u"ARENDATOR %1"_s.arg(i), i == 2 ? u"ALT SRL"_s : u"AGRO SRL"_s});
            db->execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLANR, PARCNR, BLOCF, SUPRAF, "
                        "LOCALIT) VALUES (?, ?, ?, 1, ?, 1.5, ?)"_s,
                        {i, i, QString::number(i), 100 + i, i == 1 ? u"LUNCA"_s : u"DEAL"_s});
        }
        // Two payments of contract 1 with different ANAFERENT years, 2023 without a product and
        // 2024 in GRAU; these are the two years the product dialog is expected to list.
        db->execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, TIPPLATA, DATAP, ANAFERENT, PRODUS, BUC, "
                    "PRETU, DEPLATA, PLATA) VALUES (1, 1, 0, ?, 2023, '', 9400, 1, 0, 9400), "
                    "(1, 2, 1, ?, 2024, 'GRAU', 100, 0.9, 0, 90)"_s,
                    {today, today});
        windows = std::make_unique<ui::PaymentReportWindows>(*db, env, admin, ui);
        // The reports take the day from this function, so they agree with the dialogs built here
        // with the same day.
        windows->today = [this] { return today; };
        windows->spreadsheetApplication = false;
    }

    void paymentSlipDialog_listsDefaultsAndTheNumberCheck() {
        TSelPlati d(ui, today);
        whenShown([&] {
            QCOMPARE(d.windowTitle(), u"Borderou Plati Arenda"_s);
            // ARENDATOR 3 is missing from the list: the only contract in that name is a
            // CONCESIUNE, not an ARENDA.
            QCOMPARE(items(child<QComboBox>(d, u"Nume1"_s)),
                     (QStringList{u"* indiferent *"_s, u"ARENDATOR 1"_s, u"ARENDATOR 2"_s}));
            // Six years back from the fixed day, newest first, although payments exist for only
            // two of them.
            QCOMPARE(
                items(child<QComboBox>(d, u"Anul"_s)),
                (QStringList{u"2024"_s, u"2023"_s, u"2022"_s, u"2021"_s, u"2020"_s, u"2019"_s}));
            QCOMPARE(child<QLineEdit>(d, u"Nr0"_s)->text(), u"1"_s);
            QCOMPARE(child<QLineEdit>(d, u"Nr1"_s)->text(), u"999999"_s);
            render(&d, u"tselplati"_s);
            // Entry 0 is "* indiferent *", so entry 1 is the first lessee, AGRO SRL.
            child<QComboBox>(d, u"Nume2"_s)->setCurrentIndex(1);
            // Leading zeros are dropped, so "0030" is read as 30; with 20 as the upper end the
            // range is reversed, which brings up the message.
            child<QLineEdit>(d, u"Nr0"_s)->setText(u"0030"_s);
            child<QLineEdit>(d, u"Nr1"_s)->setText(u"20"_s);
            choose(d);
        });
        // Messages of other tests may already be there, so the count before the call is the base.
        const int shown = int(ui.messages.size());
        QVERIFY(d.Execute(*db)); // still accepted: the list then comes out empty
        QCOMPARE(ui.messages.size(), shown + 1);
        QCOMPARE(ui.messages.last().text, u"Numerele de contract sunt incorecte!"_s);
        QCOMPARE(ui.messages.last().heading, u"Borderou Plati"_s);
        QCOMPARE(ui.messages.last().kind, platform::MessageKind::Error);
        const reports::PaymentSlipChoices c = d.choices();
        QCOMPARE(c.lessee, u"AGRO SRL"_s);
        // The entry "* indiferent *" is handed on as an empty name, meaning no restriction.
        QVERIFY(c.lessor.isEmpty());
        QCOMPARE(c.from, 30);
        QCOMPARE(c.to, 20);
        QCOMPARE(c.year, 2024);

        // The same dialog is opened again, so an earlier acceptance must not show through in the
        // answer after Escape.
        whenShown([&] { QTest::keyClick(&d, Qt::Key_Escape); });
        QVERIFY(!d.Execute(*db));
    }

    void productSlipDialog_refusesNoYear() {
        TSelAn d(ui);
        whenShown([&] {
            // Unlike the payment slip's list, this one holds only years found in the payments.
            QCOMPARE(items(child<QComboBox>(d, u"Anul"_s)), (QStringList{u"2024"_s, u"2023"_s}));
            render(&d, u"tselan"_s);
            // Takes the selection away to bring up the hint; the dialog has to stay open so that
            // the same step can choose 2023 and accept.
            child<QComboBox>(d, u"Anul"_s)->setCurrentIndex(-1);
            choose(d);
            QVERIFY(d.isVisible());
            QCOMPARE(ui.hints.last().text, u"Nu ati ales Anul aferent!"_s);
            QCOMPARE(ui.hints.last().controlName, u"Anul"_s);
            child<QComboBox>(d, u"Anul"_s)->setCurrentIndex(1);
            child<QComboBox>(d, u"Nume2"_s)->setCurrentText(u"ALT SRL"_s);
            choose(d);
        });
        QVERIFY(d.Execute(*db));
        QCOMPARE(d.choices().year, 2023);
        QCOMPARE(d.choices().lessee, u"ALT SRL"_s);
    }

    void declarationDialog_checksInOrder() {
        // One dialog serves all the cases, so each case sets the year and both dates and depends
        // on nothing left by the one before.
        TSelPlatiP d(ui, today);
        struct Case {
            const char* name;
            QString year; // typed into the year list; "" for empty
            int startBack;
            QString hint; // empty: accepted
            QString control;
        };
        // Each refused case has a single mistake. A startBack of -1 puts the start at 1 September
        // 2024, one day after the end; 0 makes start and end the same day, which is a valid
        // period.
        const QList<Case> cases{
            {"no year", u""_s, 0, u"Nu ati ales un An Aferent!"_s, u"AnAferent"_s},
            {"end before start", u"2024"_s, -1, u"Perioada incorecta!"_s, u"Data1"_s},
            {"same day", u"* indiferent *"_s, 0, {}, {}},
        };
        for (const Case& c : cases) {
            bool open = true;
            whenShown([&] {
                // This opening passes false as its last argument and must keep the contract type
                // hidden.
                QVERIFY(!child<QComboBox>(d, u"TipCon"_s)->isVisible());
                render(&d, u"tselplatip"_s);
                child<QComboBox>(d, u"AnAferent"_s)->setCurrentText(c.year);
                child<QDateEdit>(d, u"Data0"_s)->setDate(today.addDays(-c.startBack));
                child<QDateEdit>(d, u"Data1"_s)->setDate(today);
                const int hints = int(ui.hints.size());
                choose(d);
                open = d.isVisible();
                // A refused dialog is still open; it is closed here after the checks, otherwise
                // Execute() would not return.
                if (open) {
                    QCOMPARE(ui.hints.size(), hints + 1);
                    QCOMPARE(ui.hints.last().text, c.hint);
                    QCOMPARE(ui.hints.last().controlName, c.control);
                    d.reject();
                }
            });
            const bool accepted = d.Execute(*db, u"Declaratia 112"_s, false);
            // Only the case without an expected hint may be accepted; the name tells which case
            // failed.
            QVERIFY2(accepted == c.hint.isEmpty(), c.name);
            QCOMPARE(open, !c.hint.isEmpty());
        }
        // Read as a property, so the test needs to know only the object's name and not its class.
        QCOMPARE(child<QWidget>(d, u"Header"_s)->property("text").toString(), u"Declaratia 112"_s);
        // The choices of the last case, the accepted one: a period of one day, and "* indiferent
        // *" for the year handed on as 0.
        const reports::Declaration112Choices c = d.choices();
        QCOMPARE(c.from, today);
        QCOMPARE(c.to, today);
        QCOMPARE(c.year, 0);
    }

    void periodDialog_sixMonthsBackAndTheFlag() {
        TPerSelect d(ui, today);
        // Six months before 31 August would be 31 February, so the date falls back to the last day
        // of that month, the 29th in the leap year 2024.
        QCOMPARE(d.from(), QDate(2024, 2, 29));
        QCOMPARE(d.to(), today);
        whenShown([&] {
            QCOMPARE(d.windowTitle(), u"Raport Curtea de Conturi"_s);
            render(&d, u"tperselect"_s);
            // The end is now before the start of 29 February, so the dialog must refuse it and
            // stay open.
            child<QDateEdit>(d, u"Data1"_s)->setDate(QDate(2024, 1, 1));
            choose(d);
            QVERIFY(d.isVisible());
            QCOMPARE(ui.hints.last().text, u"Perioada incorecta!"_s);
            QCOMPARE(ui.hints.last().controlName, u"Data1"_s);
            // Start and end on the same day are the shortest period accepted.
            child<QDateEdit>(d, u"Data1"_s)->setDate(d.from());
            choose(d);
        });
        QVERIFY(d.ShowWithTitle(u"Raport Curtea de Conturi"_s));
        whenShown([&] { QTest::keyClick(&d, Qt::Key_Escape); });
        QVERIFY(!d.ShowWithTitle(u"Raport Curtea de Conturi"_s));
    }

    void blockDialog_listsStartIndifferent() {
        TSelLocalit d(today);
        whenShown([&] {
            // DEAL has two parcels but appears once, and the names are in alphabetical order after
            // "* indiferent *".
            QCOMPARE(items(child<QComboBox>(d, u"Localit"_s)),
                     (QStringList{u"* indiferent *"_s, u"DEAL"_s, u"LUNCA"_s}));
            QCOMPARE(child<QComboBox>(d, u"Arendas"_s)->currentIndex(), 0);
            QCOMPARE(child<QComboBox>(d, u"TipCon"_s)->currentText(), u"* indiferent *"_s);
            QCOMPARE(child<QDateEdit>(d, u"DataC"_s)->date(), today);
            render(&d, u"tsellocalit"_s);
            // Entry 2 is LUNCA; the lessee and the type are left alone, so they must come back
            // empty.
            child<QComboBox>(d, u"Localit"_s)->setCurrentIndex(2);
            choose(d);
        });
        QVERIFY(d.Execute(*db));
        const reports::BlockSlipChoices c = d.choices();
        QCOMPARE(c.locality, u"LUNCA"_s);
        QVERIFY(c.lessee.isEmpty() && c.type.isEmpty());
        whenShown([&] { QTest::keyClick(&d, Qt::Key_Escape); });
        QVERIFY(!d.Execute(*db));
    }

    // Enter walks the fields in order from the first one, skipping what is hidden, and on
    // "&Am ales" chooses: the report is made.
    void enterMovesOnThroughEveryField() {
        ui::PaymentReportWindows& w = *windows;
        struct Case {
            const char* name;
            void (ui::PaymentReportWindows::*handler)();
            QStringList order;
        };
        // The expected path of the focus for each handler, by object name, ending at the accepting
        // button.
        const QList<Case> cases{
            {"payment slip",
             &ui::PaymentReportWindows::BorderouPlati1Click,
             {u"Nume1"_s, u"Nume2"_s, u"Anul"_s, u"Nr0"_s, u"Nr1"_s, u"MemoBut"_s}},
            {"products",
             &ui::PaymentReportWindows::BorderouPlatipeproduse1Click,
             {u"Anul"_s, u"Nume2"_s, u"MemoBut"_s}},
            {"d112 (no contract type)",
             &ui::PaymentReportWindows::Declaratia1121Click,
             {u"Data0"_s, u"Data1"_s, u"Nume1"_s, u"Nume2"_s, u"AnAferent"_s, u"MemoBut"_s}},
            {"audit",
             &ui::PaymentReportWindows::RaportCurteadeConturi1Click,
             {u"Data0"_s, u"Data1"_s, u"MemoBut"_s}},
            {"blocks",
             &ui::PaymentReportWindows::BorderouContracteBlocurifizice1Click,
             {u"Arendas"_s, u"Localit"_s, u"TipCon"_s, u"DataC"_s, u"MemoBut"_s}},
        };
        for (const Case& c : cases) {
            // Counted afresh for each handler, because the list of opened documents grows over the
            // whole run.
            const int opened = int(ui.openedDocuments.size());
            QStringList visited;
            whenShown([&] {
                // Looked up as the active modal widget, so one step serves every handler. The wait
                // is needed because there is no focus to follow before the window is active.
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
                // Each Enter goes to the control that has the focus; a field's own line edit
                // stands for the field.
                for (int i = 0; i < 10 && dialog->isVisible(); ++i) {
                    QWidget* at = QApplication::focusWidget();
                    QVERIFY(at);
                    if (at->objectName().isEmpty() && at->parentWidget())
                        at = at->parentWidget();
                    visited << at->objectName();
                    // The key goes to the control that really has the focus, not to the parent
                    // whose name was noted down.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                }
                // If the focus never reaches the button, the ten rounds run out and the dialog is
                // closed here; the test then fails on the list instead of hanging.
                if (dialog->isVisible())
                    dialog->close();
            });
            (w.*c.handler)();
            // The last Enter accepted the dialog, so the handler has returned only after making
            // its report.
            QCOMPARE(visited, c.order);
            QVERIFY2(ui.openedDocuments.size() == opened + 1, c.name);
        }
    }

    void menuHandlers_eachOpensItsWorkbookAndLeavesNoWorkFile() {
        ui::PaymentReportWindows& w = *windows;
        struct Case {
            const char* name;
            QDialog* dialog; // answered with "&Am ales"; none for the reports without one
            void (ui::PaymentReportWindows::*handler)();
        };
        // The pointers are to the dialogs that the handlers themselves show. The payment slip and
        // the summary share one, so the summary opens it with whatever was chosen before.
        const QList<Case> cases{
            {"payment slip", &w.paymentSlipDialog(),
             &ui::PaymentReportWindows::BorderouPlati1Click},
            {"products", &w.productSlipDialog(),
             &ui::PaymentReportWindows::BorderouPlatipeproduse1Click},
            {"summary", &w.paymentSlipDialog(),
             &ui::PaymentReportWindows::Centralizatorplati1Click},
            {"d112", &w.declarationDialog(), &ui::PaymentReportWindows::Declaratia1121Click},
            {"audit", &w.periodDialog(), &ui::PaymentReportWindows::RaportCurteadeConturi1Click},
            {"parcels", nullptr, &ui::PaymentReportWindows::ListedupaArendasArendator1Click},
            {"tarlas", nullptr, &ui::PaymentReportWindows::BorderouContracteTarlale1Click},
            {"blocks", &w.blockDialog(),
             &ui::PaymentReportWindows::BorderouContracteBlocurifizice1Click},
            {"lessors", nullptr, &ui::PaymentReportWindows::Centralizatorpearendatori1Click},
        };
        for (const Case& c : cases) {
            // Both counts are taken before the handler runs, so each report answers only for its
            // own document and messages.
            const int opened = int(ui.openedDocuments.size());
            const int errors = int(ui.messages.size());
            if (c.dialog)
                whenShown([&] { choose(*c.dialog); });
            (w.*c.handler)();
            QVERIFY2(ui.openedDocuments.size() == opened + 1, c.name);
            // Other kinds of message are allowed; only an error among the new ones fails the
            // report, with its text as the reason.
            for (int i = errors; i < ui.messages.size(); ++i)
                QVERIFY2(ui.messages[i].kind != platform::MessageKind::Error,
                         qPrintable(ui.messages[i].text));
        }
        // Looked at once, after all the handlers have run, so a work file left by any of them is
        // found.
        QStringList left = QDir(env.programFolder).entryList(QDir::Files);
        // The results, and the icon the support files put beside the program.
        left.removeIf([](const QString& f) {
            return f.startsWith(u"Rap"_s) || f.startsWith(u"XLSTmp"_s) || f == u"ico1.ico"_s;
        });
        // The failure text lists the names of the files left behind, which points to the report
        // that made them.
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }
};

QTEST_MAIN(PaymentReportDialogsTest)
#include "paymentreportdialogs_test.moc"
