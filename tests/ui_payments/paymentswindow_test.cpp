// The payments window and its two editors driven offscreen through their object names, with the
// rows read back through SQL: the enabled states and captions, the amount-due worked example,
// a money payment and a payment in products, refusals at the field, keys, an older year. With
// TERRAGEST_RENDER_DIR set, the windows are also rendered there as PNG files.
#include "payments/paymentsregister.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/tables.h"
#include "testkit/programfolder.h"
#include "testkit/render.h"
#include "ui/payments/tadddp.h"
#include "ui/payments/taddp.h"
#include "ui/payments/tplatif.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Runs the payments window against real tables in a temporary program folder. Before each test
// init() builds a new database, register, checks, two editors and the window that refers to them,
// and fills in contract 7; the tests add rows or settings and then call open(). An action on the
// window opens a modal editor and blocks, so the steps inside the editor are queued first with
// whenShown(). Results are then read from the window's labels and buttons, from the hints and
// messages recorded in ui, from the log entries and from Plati2.
class PaymentsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testkit::ProgramFolder> folder;
    // A copy of the folder's environment, so a test can change readOnly here without touching
    // folder->env.
    store::Environment env;
    // Shared by all tests of the class and cleared in init(), since tests read entries by
    // position, such as hints[0].
    platform::ScriptedInteraction ui;
    store::AdminSettings admin;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    std::unique_ptr<payments::PaymentsRegister> reg;
    std::unique_ptr<payments::PaymentChecks> checks;
    std::unique_ptr<TAddDP> addDP;
    std::unique_ptr<TAddP> addP;
    std::unique_ptr<TPlatiF> window;
    payments::PaymentContract contract;
    QStringList logged;

    void render(QWidget* w, const QString& name) { testkit::render(*w, name); }

    template <class T>
    static T* child(QWidget* w, const char* name) {
        // A missing control ends the program. Callers can use the result without a null check, and
        // a queued step cannot stop halfway and leave a modal editor waiting.
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(window.get(), name); }

    // Runs `f` once the next modal dialog is up.
    static void whenShown(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }

    // Reads one payment by a condition with bound values. The tests use the columns by position: 0
    // UM, 1 PRETU, 2 BUC, 3 PLATA, 4 DEPLATA, 5 PRODUS, 6 ANAFERENT, 7 DOCJUS, 8 NRP, 9 SCOP. The
    // list is empty unless exactly one row matches, so a payment stored twice fails the same way
    // as one not stored.
    QVariantList row(const QString& where, const QVariantList& values) {
        const store::ResultSet rs =
            db->query(u"SELECT UM, PRETU, BUC, PLATA, DEPLATA, PRODUS, ANAFERENT, DOCJUS, NRP, "
                      "SCOP FROM Plati2 WHERE "_s +
                          where,
                      values);
        return rs.rowCount() == 1 ? rs.rows[0] : QVariantList();
    }

    // Rows and settings a test needs must be written before this call, because prepare() loads the
    // contract's payments.
    void open() {
        window->prepare(contract.heading(), contract);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private Q_SLOTS:
    void init() {
        folder = std::make_unique<testkit::ProgramFolder>();
        QVERIFY(folder->dir.isValid());
        env = folder->env;
        env.readOnly = false;
        db = std::make_unique<store::Database>(env.dataFolder);
        // Creates the empty tables that the register reads and that the tests insert into
        // directly.
        store::CreateMissingTables(*db);
        settings = std::make_unique<store::Settings>(env);
        // The price behind the worked example of the amount due: 2500 kg at 0.8 give 2000.
        settings->WriteSetting(u"CONST"_s, u"PRETGRAU"_s, u"0.8"_s);
        reg = std::make_unique<payments::PaymentsRegister>(*db, env, *settings, ui);
        // Keeps the register's log entries in memory, where tests compare their exact wording.
        reg->addLogEntry = [this](const QString& t) { logged.append(t); };
        checks = std::make_unique<payments::PaymentChecks>(*db, *settings);
        addDP = std::make_unique<TAddDP>(admin, *settings, ui);
        addP = std::make_unique<TAddP>(*checks, ui);
        window = std::make_unique<TPlatiF>(*reg, *addDP, *addP, ui);
        // The two listing callbacks do nothing here; the tests check only the state and caption of
        // the listing buttons.
        window->onListDocument = [](const payments::PaymentContract&, const store::ResultSet&,
                                    int) {};
        window->onListSituation = [](const payments::PaymentContract&, const store::ResultSet&) {};
        contract = {};
        // The same id stands in the rows inserted by hand and in the conditions given to row().
        contract.idcon = 7;
        contract.nrcon = u"12"_s;
        contract.nrcper = u"A"_s;
        contract.datacon = QDate(2010, 10, 1);
        contract.nume1 = u"POPESCU ION"_s;
        contract.nume2 = u"AGRO VEST SRL"_s;
        // 2.5 of surface with 1000 KG/HA makes a quantity of 2500 KG.
        contract.supraft = 2.5;
        contract.valoare = 1000;
        contract.tipplata = u"KG/HA"_s;
        ui.hints.clear();
        ui.messages.clear();
        logged.clear();
    }

    void cleanup() {
        // The window was built with references to both editors, so it goes first and never
        // outlives them.
        window.reset();
        addP.reset();
        addDP.reset();
    }

    void emptyContractOffersOnlyAdd() {
        open();
        QCOMPARE(window->windowTitle(), u"Evidenta Plati"_s);
        QCOMPARE(child<QLabel>(window.get(), "DetaliiL")->text(),
                 u"POPESCU ION: Contract 12/A/01.10.2010"_s);
        QCOMPARE(child<QLabel>(window.get(), "Rest")->text(), u"0.00"_s);
        QVERIFY(button("AddDPB")->isEnabled());
        // With no payment in the list there is nothing to delete, change or print.
        for (const char* name : {"DelDPB", "EditPB", "ListActB", "ListSitB"})
            QVERIFY2(!button(name)->isEnabled(), name);
        QCOMPARE(button("ListActB")->text(), u"Listeaza Act"_s);
        auto* grid = child<QTableView>(window.get(), "SMDBGrid1");
        // The position of "Valoare BRUT" is fixed here because moneyPaymentThroughTheWindow reads
        // column 9 by number.
        QCOMPARE(grid->model()->columnCount(), 13);
        QCOMPARE(grid->model()->headerData(9, Qt::Horizontal).toString(), u"Valoare BRUT"_s);
        // The add button opens a menu with two entries, the amount due first and the payment
        // second; other tests trigger these actions by object name.
        QMenu* menu = button("AddDPB")->menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->objectName(), u"AdaugaDeplata1"_s);
        QCOMPARE(menu->actions()[1]->text(), u"Adauga Plata"_s);
        // The flag is changed after the register was built and prepare() is called again: the
        // buttons must follow the value at that moment, not the one at construction.
        env.readOnly = true;
        window->prepare(contract.heading(), contract);
        QVERIFY(!button("AddDPB")->isEnabled());
    }

    void damagedTableIsReportedAndTheWindowStaysUsable() {
        // The database is closed before its table file is overwritten, and a new one is opened
        // afterwards, so the damaged content is met as it would be on a fresh start.
        db.reset();
        QFile table(env.dataFolder + u"/Plati2.DBF"_s);
        QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write("not a table at all");
        table.close();
        db = std::make_unique<store::Database>(env.dataFolder);
        // The register and the window are built again because the earlier ones refer to the
        // database that was just destroyed.
        reg = std::make_unique<payments::PaymentsRegister>(*db, env, *settings, ui);
        window = std::make_unique<TPlatiF>(*reg, *addDP, *addP, ui);
        open();
        QVERIFY(window->isVisible());
        // Exactly one message: the failure must not be repeated by each part of the window that
        // wants the rows.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].kind, platform::MessageKind::Error);
        // The message has to name the table, in capitals or not, so that the user knows which file
        // is damaged.
        QVERIFY2(ui.messages[0].text.contains(u"Plati2"_s, Qt::CaseInsensitive),
                 qPrintable(ui.messages[0].text));
        QCOMPARE(child<QLabel>(window.get(), "Rest")->text(), u"0.00"_s);
        QVERIFY(button("AddDPB")->isEnabled());
        QVERIFY(!button("DelDPB")->isEnabled());
    }

    void amountDueWorkedExample() {
        open();
        // Filled while the editor is open and compared after it closes. A failed comparison inside
        // the step would only leave the lambda and keep the editor open.
        QString net, base, tax, cass, gross, docjus;
        bool priceShown = false;
        whenShown([&] {
            render(addDP.get(), u"amount-due-editor"_s);
            gross = child<QLineEdit>(addDP.get(), "ValTot")->text();
            base = child<QLabel>(addDP.get(), "BazaI")->text();
            tax = child<QLabel>(addDP.get(), "ImpozitI")->text();
            cass = child<QLabel>(addDP.get(), "CASSI")->text();
            net = child<QLabel>(addDP.get(), "ValNet")->text();
            docjus = child<QLineEdit>(addDP.get(), "DocJus")->text();
            // isVisibleTo() asks whether the field itself is hidden within the editor, whatever
            // the state of the windows above it.
            priceShown = child<QLineEdit>(addDP.get(), "PretU")->isVisibleTo(addDP.get());
            child<QPushButton>(addDP.get(), "MemoBut")->click();
        });
        // Blocks until the step queued above has pressed the editor's button, so it must come
        // after whenShown().
        child<QAction>(window.get(), "AdaugaDeplata1")->trigger();
        // The gross is 2.5 x 1000 x 0.8 = 2000. The taxable base is 1200, or 60% of it, the tax is
        // 120, or 10% of the base, and with no CASS the net is 2000 - 120 = 1880.
        QCOMPARE(gross, u"2000"_s);
        QCOMPARE(base, u"1200.00"_s);
        QCOMPARE(tax, u"120.00"_s);
        QCOMPARE(cass, u"0.00"_s);
        QCOMPARE(net, u"1880"_s);
        QCOMPARE(docjus, u"Contract 12/A/01.10.2010"_s);
        QVERIFY(priceShown);
        const QVariantList r = row(u"IDCON = ?"_s, {7});
        QVERIFY(!r.isEmpty());
        QCOMPARE(r[0].toString(), u"KG"_s);
        QCOMPARE(r[1].toDouble(), 0.8);
        // The row keeps the whole quantity, 2.5 x 1000 = 2500, not the 1000 per hectare of the
        // contract.
        QCOMPARE(r[2].toDouble(), 2500.0);
        // DEPLATA holds the net amount, not the gross of 2000, and the balance shown by the window
        // follows it.
        QCOMPARE(r[4].toDouble(), 1880.0);
        QCOMPARE(r[5].toString(), u"CEREALE"_s);
        QCOMPARE(child<QLabel>(window.get(), "Rest")->text(), u"1880.00"_s);
        // An amount due is current: it can be deleted, not changed, and prints nothing.
        QVERIFY(button("DelDPB")->isEnabled());
        QVERIFY(!button("EditPB")->isEnabled());
        QVERIFY(!button("ListActB")->isEnabled());
        QCOMPARE(logged.value(0), u"Adaugare DE PLATA 1880lei, la Contract 12"_s);
    }

    void amountDueEditorRefusesAndLimitsTyping() {
        // With a fixed price the contract's value is the gross as it stands: 3500 is proposed, not
        // 2.5 x 3500, and the unit price has no use, so its field is hidden.
        contract.tipplata = u"PRET FIX"_s;
        contract.valoare = 3500;
        bool stayed = false, priceHidden = false;
        QString gross, typed;
        whenShown([&] {
            gross = child<QLineEdit>(addDP.get(), "ValTot")->text();
            priceHidden = !child<QLineEdit>(addDP.get(), "PretU")->isVisibleTo(addDP.get());
            auto* valTot = child<QLineEdit>(addDP.get(), "ValTot");
            valTot->clear();
            // Typing "12a34567890.129" gives 12345678.12: the letter is skipped, the digits 9 and
            // 0 after the eighth are dropped, and so is the third decimal.
            QTest::keyClicks(valTot, u"12a34567890.129"_s);
            typed = valTot->text();
            // Zero can stand in the field, so it is the check on the button that must refuse it
            // and keep the editor open.
            valTot->setText(u"0"_s);
            child<QPushButton>(addDP.get(), "MemoBut")->click();
            stayed = addDP->isVisible();
            QTest::keyClick(addDP.get(), Qt::Key_Escape);
        });
        // The editor is run directly, without the window, so its own answer can be checked: false
        // after Escape.
        QVERIFY(!addDP->Execute(u"Adauga suma de plata"_s, true, contract));
        QCOMPARE(gross, u"3500"_s);
        QVERIFY(priceHidden);
        QCOMPARE(typed, u"12345678.12"_s);
        QVERIFY(stayed);
        QCOMPARE(ui.hints.size(), 1);
        QCOMPARE(ui.hints[0].text, u"Nu ati scris Valoarea totala!"_s);
        QCOMPARE(ui.hints[0].controlName, u"ValTot"_s);

        // A payment mode outside the list proposes nothing.
        contract.tipplata = u"IN NATURA"_s;
        addDP->prepare(u"Adauga suma de plata"_s, true, contract);
        // No unit is selected and the amount falls back to 0, so nothing remains from the 3500
        // proposed earlier by the same editor.
        QCOMPARE(child<QComboBox>(addDP.get(), "UM")->currentIndex(), -1);
        QCOMPARE(child<QLineEdit>(addDP.get(), "ValTot")->text(), u"0"_s);
    }

    void quantitiesInTheAmountFormatAndTheKindShownWhole() {
        // A quantity with one decimal, 1000.5, shows whether the grid formats it with two, as it
        // does amounts.
        db->execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, TIPPLATA, DOCJUS, DATAP, ANAFERENT, "
                    "PRODUS, UM, BUC, PRETU, DEPLATA, PLATA) VALUES (7, 1, 0, 'Contract', "
                    "'2024-10-01', 2024, 'LEI', 'LEI', 1000.5, 1, 941, 0)"_s);
        open();
        auto* grid = child<QTableView>(window.get(), "SMDBGrid1");
        // The column is found by its caption, so this check does not depend on the order of the
        // columns.
        int quantity = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == u"Cantitate"_s)
                quantity = c;
        QVERIFY(quantity >= 0);
        QCOMPARE(grid->model()->index(0, quantity).data().toString(), u"1000.50"_s);
        // The payment editor's kind fits its field and is not scrolled to its end.
        int cursor = -1, textWidth = 0, fieldWidth = 0;
        QString kind;
        // The kind is an editable list; its inner line edit tells where the text starts and how
        // much room it has.
        whenShown([&] {
            auto* edit = child<QComboBox>(addP.get(), "DocJus")->lineEdit();
            kind = edit->text();
            cursor = edit->cursorPosition();
            // The width of the text in the field's own font is compared with the space left
            // between the margins, so the check holds for the font in use.
            textWidth = edit->fontMetrics().horizontalAdvance(kind);
            fieldWidth = edit->contentsRect().width() - edit->textMargins().left() -
                         edit->textMargins().right();
            // Leaves through the cancelling button, so that this look at the editor adds no
            // payment.
            child<QPushButton>(addP.get(), "CloseBut")->click();
        });
        child<QAction>(window.get(), "AdaugaPlata1")->trigger();
        QCOMPARE(kind, u"DISPOZITIE DE PLATA"_s);
        // A cursor at 0 means the field shows the beginning of the text.
        QCOMPARE(cursor, 0);
        QVERIFY2(textWidth < fieldWidth, qPrintable(u"%1 in %2"_s.arg(textWidth).arg(fieldWidth)));
    }

    void moneyPaymentThroughTheWindow() {
        // One amount due of 1880 is the starting balance, written directly to the table.
        db->execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, TIPPLATA, DOCJUS, DATAP, ANAFERENT, "
                    "PRODUS, UM, BUC, PRETU, DEPLATA, PLATA) VALUES (7, 1, 1, 'Contract', "
                    "'2024-10-01', 2024, 'CEREALE', 'KG', 2500, 0.8, 1880, 0)"_s);
        store::ResyncIdCounters(*db, *settings); // as every start-up does
        open();
        QString proposedAmount, proposedNumber, orderNumber;
        bool panelHidden = false;
        whenShown([&] {
            render(addP.get(), u"payment-editor"_s);
            // Read before the kind is changed: the first kind proposes the whole balance and the
            // next number of its counter.
            proposedAmount = child<QLineEdit>(addP.get(), "Plata")->text();
            proposedNumber = child<QLineEdit>(addP.get(), "NRP")->text();
            panelHidden = !child<QGroupBox>(addP.get(), "Panel1")->isVisibleTo(addP.get());
            // Entry 1 is the bank order. Choosing it must empty the number that the first kind had
            // proposed, which is read again right after.
            child<QComboBox>(addP.get(), "DocJus")->setCurrentIndex(1);
            orderNumber = child<QLineEdit>(addP.get(), "NRP")->text();
            // Typed key by key in small letters, because the change to capitals belongs to typing;
            // the row must then hold "OP 15".
            QTest::keyClicks(child<QLineEdit>(addP.get(), "NRP"), u"op 15"_s);
            // Less than the 1880 due, so a balance remains to be checked.
            child<QLineEdit>(addP.get(), "Plata")->setText(u"150"_s);
            child<QPushButton>(addP.get(), "MemoBut")->click();
        });
        child<QAction>(window.get(), "AdaugaPlata1")->trigger();
        QCOMPARE(proposedAmount, u"1880.00"_s);
        QCOMPARE(proposedNumber, u"1"_s);
        QVERIFY(panelHidden);
        QCOMPARE(orderNumber, QString()); // a bank order's number must be typed
        // PLATA > 0 leaves out the amount due of the same contract, which has 0 there.
        const QVariantList r = row(u"IDCON = ? AND PLATA > 0"_s, {7});
        QVERIFY(!r.isEmpty());
        QCOMPARE(r[0].toString(), u"LEI"_s);
        // A payment in money is stored as a quantity of LEI at the price 1, so BUC and PLATA are
        // both 150.
        QCOMPARE(r[1].toDouble(), 1.0);
        QCOMPARE(r[2].toDouble(), 150.0);
        QCOMPARE(r[3].toDouble(), 150.0);
        QCOMPARE(r[8].toString(), u"OP 15"_s); // typed in capitals
        QCOMPARE(r[9].toString(),
                 u"Arenda aferenta anului %1, conform contract nr.12/A/01.10.2010"_s.arg(
                     QDate::currentDate().year()));
        // 1880 due less 150 paid.
        QCOMPARE(child<QLabel>(window.get(), "Rest")->text(), u"1730.00"_s);
        auto* grid = child<QTableView>(window.get(), "SMDBGrid1");
        // The current row must be the payment just added, since the gross is read from there.
        const QModelIndex brut = grid->model()->index(grid->currentIndex().row(), 9);
        QCOMPARE(grid->model()->data(brut).toString(), u"150.00"_s);
        QVERIFY(button("EditPB")->isEnabled());
        // A bank order can be changed but has no document to print, so the caption stays the
        // general one.
        QVERIFY(!button("ListActB")->isEnabled());
        QCOMPARE(button("ListActB")->text(), u"Listeaza Act"_s);
        QCOMPARE(settings->PeekId(u"DISPOZITIE"_s), u"1"_s); // bank orders keep the counter
        render(window.get(), u"payments-window"_s);

        // Deleting asks first; "&Da" removes the payment.
        ui.answers.enqueue(platform::Answer::Da);
        button("DelDPB")->click();
        QCOMPARE(ui.messages.last().heading, u"Stergere plata"_s);
        // Only the amount due is left, and with the 150 gone the balance is 1880 again.
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Plati2"_s).toInt(), 1);
        QCOMPARE(child<QLabel>(window.get(), "Rest")->text(), u"1880.00"_s);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(reg->rows().rowCount(), 0); // the list closes with the window
    }

    void productPaymentRemembersTheProduct() {
        // Describes the product GRAU beforehand, so that the editor can fill in its unit and price
        // once the name is typed.
        settings->WriteSetting(u"GRAU"_s, u"EXISTA"_s, u"DA"_s);
        settings->WriteSetting(u"GRAU"_s, u"UM"_s, u"KG"_s);
        settings->WriteSetting(u"GRAU"_s, u"PRETU"_s, u"0.85"_s);
        // The number of the next AVIZ. The editor must propose 8, and storing the payment must
        // move the counter to 9.
        settings->SetIdCounter(u"AVIZ"_s, 8);
        open();
        QString number, unit, price, amount;
        bool panelShown = false, stayed = false;
        whenShown([&] {
            // Entry 2 is the payment in products: it shows the product panel and takes its number
            // from the AVIZ counter.
            child<QComboBox>(addP.get(), "DocJus")->setCurrentIndex(2);
            panelShown = child<QGroupBox>(addP.get(), "Panel1")->isVisibleTo(addP.get());
            number = child<QLineEdit>(addP.get(), "NRP")->text();
            // The name is typed in small letters and the unit and price are read at once, so they
            // must be filled in during typing, not when the field is left.
            QTest::keyClicks(child<QComboBox>(addP.get(), "Produs")->lineEdit(), u"grau"_s);
            unit = child<QComboBox>(addP.get(), "UM")->currentText();
            price = child<QLineEdit>(addP.get(), "PretU")->text();
            auto* quantity = child<QLineEdit>(addP.get(), "BUC");
            // A negative quantity is refused with a hint at its field; the editor stays open and
            // the same step corrects the value and goes on.
            quantity->setText(u"-5"_s);
            child<QPushButton>(addP.get(), "MemoBut")->click();
            stayed = addP->isVisible();
            quantity->setText(u"1000"_s);
            // Recalculated as soon as the quantity changes: 1000 x 0.85 = 850.00.
            amount = child<QLineEdit>(addP.get(), "Plata")->text();
            render(addP.get(), u"payment-editor-products"_s);
            child<QPushButton>(addP.get(), "MemoBut")->click();
        });
        child<QAction>(window.get(), "AdaugaPlata1")->trigger();
        QVERIFY(panelShown);
        QCOMPARE(number, u"8"_s);
        QCOMPARE(unit, u"KG"_s);
        QCOMPARE(price, u"0.85"_s);
        QVERIFY(stayed);
        // value(0) gives an empty hint when none was recorded, so a missing hint fails the
        // comparison instead of reading past the end.
        QCOMPARE(ui.hints.value(0).text, u"Cantitatea nu poate fi negativa!"_s);
        QCOMPARE(ui.hints.value(0).controlName, u"BUC"_s);
        QCOMPARE(amount, u"850.00"_s);
        const QVariantList r = row(u"IDCON = ?"_s, {7});
        QVERIFY(!r.isEmpty());
        QCOMPARE(r[5].toString(), u"GRAU"_s);
        QCOMPARE(r[0].toString(), u"KG"_s);
        QCOMPARE(r[2].toDouble(), 1000.0);
        QCOMPARE(r[3].toDouble(), 850.0);
        QCOMPARE(settings->PeekId(u"AVIZ"_s), u"9"_s);
        // Unlike the bank order, this payment has a document to print, and the caption names it.
        QVERIFY(button("ListActB")->isEnabled());
        QCOMPARE(button("ListActB")->text(), u"Listeaza Aviz"_s);
    }

    void changingAnOlderYearKeepsIt() {
        // A payment of 2015 whose year and number differ from what the editor would propose for a
        // new one, so any default put over them would show.
        db->execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, TIPPLATA, DOCJUS, NRP, DATAP, "
                    "ANAFERENT, PRODUS, UM, BUC, PRETU, DEPLATA, PLATA, SCOP) VALUES (7, 3, 0, "
                    "'DISPOZITIE DE PLATA', '57', '2015-11-02', 2015, '', 'LEI', 300, 1, 0, "
                    "300, '')"_s);
        // Set just past number 57, so a change that wrongly took a new number would move it to 59.
        settings->SetIdCounter(u"DISPOZITIE"_s, 58);
        open();
        QCOMPARE(button("ListActB")->text(), u"Listeaza Dispozitie"_s);
        QString year, number, heading;
        bool enterMoved = false;
        whenShown([&] {
            // The stored values are read first, before this step alters the number.
            heading = child<QLabel>(addP.get(), "Label2")->text();
            year = child<QComboBox>(addP.get(), "Anul")->currentText();
            number = child<QLineEdit>(addP.get(), "NRP")->text();
            auto* nrp = child<QLineEdit>(addP.get(), "NRP");
            nrp->setFocus();
            QTest::keyClick(nrp, Qt::Key_Return);
            // Enter in a field must move the focus on and leave the editor open, not accept it.
            enterMoved = !nrp->hasFocus() && addP->isVisible();
            nrp->setText(u"90"_s);
            child<QPushButton>(addP.get(), "MemoBut")->click();
        });
        button("EditPB")->click();
        QCOMPARE(heading, u"Modificare Plata"_s);
        QCOMPARE(year, u"2015"_s);
        QCOMPARE(number, u"57"_s);
        QVERIFY(enterMoved);
        const QVariantList r = row(u"IDPLATA = ?"_s, {3});
        // The year stays 2015 although the row is saved in a later year.
        QCOMPARE(r[6].toInt(), 2015);
        QCOMPARE(r[8].toString(), u"90"_s);
        QCOMPARE(settings->PeekId(u"DISPOZITIE"_s), u"58"_s); // a change moves no counter
        QCOMPARE(logged.value(0), u"Modificare PLATA: DISPOZITIE DE PLATA nr.90=300 lei"_s);

        // Escape leaves the editor without storing anything.
        bool escaped = false;
        whenShown([&] {
            child<QLineEdit>(addP.get(), "Plata")->setText(u"999"_s);
            escaped = addP->isVisible();
            QTest::keyClick(addP.get(), Qt::Key_Escape);
        });
        button("EditPB")->setFocus(); // Enter on "Modifica" opens the editor too
        QTest::keyClick(button("EditPB"), Qt::Key_Return);
        // PLATA is still 300 and not 999, and the log still holds only the entry of the first
        // change.
        QCOMPARE(row(u"IDPLATA = ?"_s, {3})[3].toDouble(), 300.0);
        QCOMPARE(logged.size(), 1);
        QVERIFY(escaped);
        QVERIFY(!addP->isVisible());
    }
};

QTEST_MAIN(PaymentsWindowTest)
#include "paymentswindow_test.moc"
