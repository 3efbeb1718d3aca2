// The main window driven through object names: what shows before and after the administration
// step, the keys, the menus, the commune check and the closing questions.
#include "app/accesscontrol.h"
#include "app/mainwindowcontroller.h"
#include "modal.h"
#include "platform/scriptedinteraction.h"
#include "store/adminsettings.h"
#include "store/settings.h"
#include "testkit/programfolder.h"
#include "ui/app/tform3.h"
#include "ui/app/tform5.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using platform::Answer::Da;
using platform::Answer::Nu;
using Answers = QList<platform::Answer>;

// One main window over a temp program folder, with a scripted message box and the real password
// prompt.
struct Shell {
    // Members are destroyed in reverse order, so the form goes before the controller, the
    // controller before access, and the folder, where env lives, last of all.
    testkit::ProgramFolder folder;
    // Tests set flags here after the constructor has run and expect the controller to see them, so
    // this has to be a reference to the folder's environment and not a copy.
    store::Environment& env = folder.env;
    std::unique_ptr<store::Settings> settings;
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    std::unique_ptr<app::AccessControl> access;
    std::unique_ptr<app::MainWindowController> controller;
    std::unique_ptr<ui::TForm3> form;
    ui::TForm5 prompt;
    // Raised by the hooks set in the constructor, so a test can tell that a window was asked for
    // without opening one.
    int contracteOpened = 0;
    int administrationOpened = 0;
    QStringList log;

    // Builds from the inside out, since each object takes the earlier ones: settings, access, the
    // controller with its hooks, and the form last. The shell starts locked, with a commune named
    // and a backup folder set; a test that needs another state changes env or admin afterwards.
    Shell() {
        settings = std::make_unique<store::Settings>(env);
        admin.commune = u"BUCIUMENI"_s;
        admin.backupFolder = folder.path(u"Salvari"_s);
        access = std::make_unique<app::AccessControl>(env, *settings, ui);
        // A low count keeps hashing quick, as the tests need the scheme and not its strength.
        access->setHashIterations(1000);
        // This callback and the hooks below capture this, so a Shell has to stay at one address
        // for as long as the form can call them.
        access->setPasswordPrompt([this] { return prompt.Execute(); });
        controller = std::make_unique<app::MainWindowController>(env, admin, ui, *access);
        controller->onContracte = [this] { ++contracteOpened; };
        controller->onAdministration = [this] { ++administrationOpened; };
        controller->onLogEntry = [this](const QString& t) { log.append(t); };
        form = std::make_unique<ui::TForm3>(*controller, ui);
    }

    // Gives null for a name the form does not have, and shows() uses the result unchecked, so the
    // names passed in must match the form's object names.
    QToolButton* button(const char* name) const {
        return form->findChild<QToolButton*>(QLatin1String(name));
    }
    // Asks whether the button would show if the form did, so it gives a useful answer while the
    // form itself is still hidden.
    bool shows(const char* name) const { return button(name)->isVisibleTo(form.get()); }
    QAction* item(const QString& name) const { return form->findChild<QAction*>(name); }
    // Types into the password prompt when it comes up, then presses Enter.
    void typePassword(const QString& text) {
        // Call this before the click that opens the prompt, because that click returns only after
        // the prompt has closed. The text is captured by value, since the callback runs when
        // typePassword has already returned. An empty text still gets its Return and so confirms
        // an empty password.
        test::whenModal([text](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(u"Edit1"_s);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
};

// Lists the top level only, in menu order; a submenu contributes its own title and not its
// entries.
QStringList captions(const QMenu* menu) {
    QStringList out;
    const QList<QAction*> actions = menu->actions();
    for (const QAction* a : actions)
        out.append(a->text());
    return out;
}

} // namespace

// Drives ui::TForm3 from outside. Each test builds its own Shell, sets flags in env or hooks on
// the controller, calls refresh() where buttons and menus must follow the change, and then clicks
// or presses keys. Results are read from the widgets, from the messages kept by the scripted box
// and from the counters raised by the hooks. Show() returns only when the window has closed, so
// the closing action is queued on a timer first; plain show() only displays the window.
class TForm3Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolbarButtonsAndStatusBar() {
        Shell s;
        const struct {
            const char* name;
            QString caption;
            QString hint;
        } buttons[] = {
            {"MBut1", u"Contracte"_s, u"Evidenta Terragest."_s},
            {"MBut2", u"Rapoarte"_s, u"Rapoarte diverse."_s},
            {"MBut3", u"Utilitare"_s, u"Operatii cu datele. Sugestii. Explicatii. Legislatie."_s},
            {"MButAdm", u"Administrare"_s, u"Administrare program."_s},
            {"ModelF", u"Iesire"_s, u"Inchide programul."_s},
        };
        s.env.adminUnlocked = true; // every button shows, so that the layout places them all
        s.form->refresh();
        s.form->show();
        // One less than the smallest position inside the form, so that the first button passes the
        // strict comparison below.
        int lastX = -1;
        for (const auto& b : buttons) {
            QToolButton* w = s.button(b.name);
            QVERIFY2(w, b.name);
            QCOMPARE(w->text(), b.caption);
            QCOMPARE(w->toolTip(), b.hint);
            // 80 x 60, wider only where the caption needs more in the button's own font.
            QCOMPARE(w->height(), 60);
            // A size hint of 95 gives a button 95 wide, while a hint of 64 still gives 80.
            QCOMPARE(w->width(), std::max(80, w->sizeHint().width()));
            QVERIFY(!w->icon().isNull());
            QVERIFY(w->x() > lastX); // left to right in this order
            lastX = w->x();
        }
        s.form->setLocationText(u"Lucru local."_s);
        QCOMPARE(s.form->findChild<QLabel*>(u"StatusPanel1"_s)->text(),
                 u"ESC - Iesire din program"_s);
        QCOMPARE(s.form->findChild<QLabel*>(u"StatusPanel2"_s)->text(), u"Lucru local."_s);

        // The area left free by task bars and the like: the window takes its full width and starts
        // at its top left corner.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(s.form->width(), screen.width());
        QCOMPARE(s.form->pos(), screen.topLeft());
        s.form->hide();
    }

    void lockedShowsOnlyAdministrationAndExit_F1DoesNothing() {
        Shell s;
        QVERIFY(!s.shows("MBut1"));
        QVERIFY(!s.shows("MBut2"));
        QVERIFY(!s.shows("MBut3"));
        QVERIFY(s.shows("MButAdm"));
        QVERIFY(s.shows("ModelF"));
        s.form->show();
        QTest::keyClick(s.form.get(), Qt::Key_F1);
        // The key is sent to a visible button as well as to the form, since it must do nothing
        // whichever of the two receives it.
        QTest::keyClick(s.button("MButAdm"), Qt::Key_F1);
        QCOMPARE(s.contracteOpened, 0);
        QVERIFY(s.ui.messages.isEmpty());
        QVERIFY(s.form->isVisible());
        s.form->hide();
    }

    void f2DropsTheReportsMenuOnlyWhenItsButtonShows() {
        Shell s;
        s.form->show();
        QTest::keyClick(s.form.get(), Qt::Key_F2); // locked: no menu, nothing blocks
        QVERIFY(!s.form->reportsMenu()->isVisible());

        s.env.adminUnlocked = true;
        s.form->refresh();
        bool dropped = false;
        // The open menu holds up keyClick until it closes. The check therefore has to be queued
        // before the key press, and it closes the menu itself, or the test would hang.
        QTimer::singleShot(50, s.form.get(), [&] {
            dropped = QApplication::activePopupWidget() == s.form->reportsMenu();
            s.form->reportsMenu()->close();
        });
        QTest::keyClick(s.form.get(), Qt::Key_F2);
        QVERIFY(dropped);
        s.form->hide();
    }

    // With no password stored, the first click only warns and unlocks; the same button opens the
    // administration window from the next click on.
    void noPassword_unlocksFully_secondClickOpensAdministration() {
        Shell s;
        s.button("MButAdm")->click();
        QCOMPARE(s.ui.lastText(), u"        ATENTIE!\nNu aveti nici o parola!"_s);
        QVERIFY(s.shows("MBut1"));
        QVERIFY(s.shows("MBut2"));
        QVERIFY(s.shows("MBut3"));
        QVERIFY(s.shows("MButAdm"));
        QVERIFY(s.controller->administrationUnlockedPicture());
        // SaveB needs this hook as well as write access, so the unlock alone would leave it
        // disabled. The refresh() below carries the change to the menu.
        s.controller->onBackupWindow = [] { return false; };
        s.form->refresh();
        QVERIFY(s.item(u"SaveB"_s)->isEnabled());
        // The click that unlocked must not count as a request to open the window too.
        QCOMPARE(s.administrationOpened, 0);
        s.button("MButAdm")->click();
        QCOMPARE(s.administrationOpened, 1);
    }

    // An empty password confirmed with Enter is not refused but lets the user in read-only:
    // Contracte shows, Administrare does not, and the backup entry stays disabled although its
    // hook is set.
    void emptyPasswordConfirmed_givesReadOnly() {
        Shell s;
        s.access->setPassword(u"SECRET"_s);
        s.controller->onBackupWindow = [] { return false; };
        s.typePassword(QString());
        s.button("MButAdm")->click();
        QVERIFY(s.env.readOnly);
        QCOMPARE(s.ui.messages.last().heading, u"Bine ati venit!"_s);
        QVERIFY(s.shows("MBut1"));
        QVERIFY(!s.shows("MButAdm"));
        QVERIFY(!s.item(u"SaveB"_s)->isEnabled());
        // The picture treats read-only entry as unlocked too.
        QVERIFY(s.controller->administrationUnlockedPicture());
    }

    // Escape has to be told apart from confirming an empty password, which would give read-only
    // entry. Here nothing is unlocked, and F1 stays without effect.
    void cancelledPrompt_keepsTheWindowLocked() {
        Shell s;
        s.access->setPassword(u"SECRET"_s);
        test::whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        s.button("MButAdm")->click();
        QVERIFY(!s.env.adminUnlocked);
        QVERIFY(!s.shows("MBut1"));
        s.form->show();
        QTest::keyClick(s.form.get(), Qt::Key_F1);
        QCOMPARE(s.contracteOpened, 0);
        s.form->hide();
    }

    // A settings file of an earlier version: the right password typed into the prompt unlocks,
    // and the key then holds the hashed form.
    void legacyPasswordThroughThePrompt() {
        Shell s;
        {
            // The inner scope closes the file, so that its content is on disk before the settings
            // are read.
            QFile f(s.folder.data(u"Terragest.set"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written as raw bytes and not through WriteSetting, so that the value reaches the
            // file in exactly this form.
            f.write("[INIT]\r\nWIN=" + QByteArray::fromHex("3b41523b4c5a82466b6e4f5041") + "\r\n");
        }
        s.typePassword(u"PAROLA"_s);
        s.button("MButAdm")->click();
        QVERIFY(s.env.adminUnlocked);
        QVERIFY(!s.env.readOnly);
        QVERIFY(s.settings->ReadSetting(u"INIT"_s, u"WIN"_s).startsWith(u"pbkdf2-sha256$"_s));
        // The warning about a missing password and the read-only welcome both go through this box,
        // so an empty list shows that neither path was taken.
        QVERIFY(s.ui.messages.isEmpty());
    }

    // The entries the controller enables by rules of their own: the backup window needs write
    // access and its hook, the data-check submenu an entry inside it, a name outside the table
    // nothing ever.
    void specialEntries_enabledByTheirRules_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("backupHook");
        QTest::addColumn<bool>("surfaceHook");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("SaveB, hook, read-write") << u"SaveB"_s << false << true << false << true;
        QTest::newRow("SaveB, hook, read-only") << u"SaveB"_s << true << true << false << false;
        QTest::newRow("SaveB, no hook") << u"SaveB"_s << false << false << false << false;
        QTest::newRow("submenu, its entry hooked")
            << u"Verificarebaza1"_s << false << false << true << true;
        QTest::newRow("submenu, its entry unhooked")
            << u"Verificarebaza1"_s << false << true << false << false;
        // Read-only and still enabled: write access is a condition for SaveB, not for this entry.
        QTest::newRow("entry inside the submenu")
            << u"VerificareSuprafata"_s << true << false << true << true;
        QTest::newRow("misspelt name") << u"BorderouPlatii1"_s << false << true << true << false;
    }
    void specialEntries_enabledByTheirRules() {
        QFETCH(QString, item);
        QFETCH(bool, readOnly);
        QFETCH(bool, backupHook);
        QFETCH(bool, surfaceHook);
        QFETCH(bool, enabled);
        Shell s;
        s.env.readOnly = readOnly;
        int runs = 0;
        if (backupHook)
            s.controller->onBackupWindow = [&] {
                ++runs;
                return false;
            };
        if (surfaceHook)
            s.controller->menu.surfaceCheck = [&] { ++runs; };
        s.controller->menu.rentPaymentSlip = [&] { ++runs; }; // so that a misspelling could run it
        // Asked of the controller and not of a QAction, so that a name no menu carries can be
        // tried as well.
        QCOMPARE(s.controller->menuItemEnabled(item), enabled);
        // Triggered even when disabled, because the controller must refuse by itself and not count
        // on a greyed entry.
        s.controller->menuItemTriggered(item);
        // An enabled entry runs once and a disabled one not at all. The submenu title is the
        // exception, enabled but with nothing of its own to run. SaveB with its hook therefore
        // gives 1 when read-write and 0 when read-only.
        QCOMPARE(runs, enabled && item != u"Verificarebaza1"_s ? 1 : 0);
    }

    void menusInOrder_unbuiltItemsDisabled() {
        Shell s;
        QCOMPARE(
            captions(s.form->reportsMenu()),
            (QStringList{u"Raport Curtea de Conturi"_s, u"Liste diverse"_s, u"Lista Suprafete"_s,
                         u"Centralizator Parcele - Arendasi"_s, u"Borderou Contracte - Tarlale"_s,
                         u"Borderou Contracte - Blocuri fizice"_s, u"Centralizator pe Arendatori"_s,
                         u"Borderou Plati Arenda"_s, u"Borderou Plati pe produse"_s,
                         u"Centralizator Plati efectuate"_s, u"A.P.I.A. - Tabel Centralizator"_s,
                         u"Statistica - Raport"_s, u"Declaratia 112"_s}));
        QCOMPARE(captions(s.form->utilitiesMenu()),
                 (QStringList{u"Salvare / Incarcare baza de date"_s, u"Verificare baza de date"_s,
                              u"Muta Denumirea tarlalei la Act de proprietate"_s,
                              u"Condica de sugestii"_s, u"Istoricul modificarii datelor"_s}));
        // Walks the controller's own table, so an entry added there without an action in the form
        // fails here under its object name.
        for (const app::MenuEntry& e : app::MainMenu())
            QVERIFY2(s.item(e.name()) && !s.item(e.name())->isEnabled(), e.objectName);

        int shown = 0;
        s.controller->menu.changeLog = [&] { ++shown; };
        // A hook turns an unbuilt entry into a working one, and refresh() brings that to its
        // action.
        s.form->refresh();
        QVERIFY(s.item(u"Istoricmodificaridate1"_s)->isEnabled());
        s.item(u"Istoricmodificaridate1"_s)->trigger();
        QCOMPARE(shown, 1);
        s.item(u"ListaSup"_s)->trigger(); // disabled: nothing happens
    }

    void contracte_asksForTheCommuneWhenItIsEmpty_data() {
        QTest::addColumn<QString>("commune");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<platform::Answer>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("administration");
        // No question comes up in this row, so the queued Da is left over.
        QTest::newRow("named commune: no question") << u"BUCIUMENI"_s << false << Da << 0 << 0;
        // Three spaces, which a plain test for an empty string would let through as a name.
        QTest::newRow("blank commune, Da") << u"   "_s << false << Da << 1 << 1;
        QTest::newRow("blank commune, Nu") << QString() << false << Nu << 1 << 0;
        // The question is still asked, but a read-only user who answers Da is not taken to the
        // administration window.
        QTest::newRow("blank commune, Da, read-only") << QString() << true << Da << 1 << 0;
    }
    void contracte_asksForTheCommuneWhenItIsEmpty() {
        QFETCH(QString, commune);
        QFETCH(bool, readOnly);
        QFETCH(platform::Answer, answer);
        QFETCH(int, questions);
        QFETCH(int, administration);
        Shell s;
        s.admin.commune = commune;
        s.env.adminUnlocked = true;
        s.env.readOnly = readOnly;
        s.form->refresh();
        // The scripted box takes its answers from this queue, so it must be filled before F1 can
        // raise the question.
        s.ui.answers.enqueue(answer);
        s.form->show();
        QTest::keyClick(s.form.get(), Qt::Key_F1);
        // Compared first, as a failure here ends the test before messages[0] is read from an empty
        // list.
        QCOMPARE(s.ui.messages.size(), questions);
        if (questions) {
            QCOMPARE(s.ui.messages[0].heading, u"Atentionare"_s);
            QCOMPARE(s.ui.messages[0].text,
                     u"Nu ati completat denumirea primariei la Administrare!\n"
                     u"Doriti sa o completati acum?"_s);
            QCOMPARE(s.ui.messages[0].buttons, platform::Button::Da | platform::Button::Nu);
            QCOMPARE(s.ui.messages[0].kind, platform::MessageKind::Warning);
        }
        QCOMPARE(s.administrationOpened, administration);
        QCOMPARE(s.contracteOpened, 1); // whatever the answer
        s.form->hide();
    }

    void closing_asksTheRightQuestions_data() {
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("insideSave");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<bool>("save");
        QTest::newRow("locked: nothing asked")
            << false << false << false << u"/b"_s << Answers{} << QStringList{} << false;
        QTest::newRow("local, Da") << true << false << false << u"/b"_s << Answers{Da}
                                   << QStringList{u"Salvare Automata"_s} << true;
        QTest::newRow("local, Nu") << true << false << false << u"/b"_s << Answers{Nu}
                                   << QStringList{u"Salvare Automata"_s} << false;
        // A folder of "-" means that none is set, so the automatic save is not offered.
        QTest::newRow("backup off")
            << true << false << false << u"-"_s << Answers{} << QStringList{} << false;
        QTest::newRow("network mode")
            << true << false << true << u"/b"_s << Answers{} << QStringList{} << false;
        QTest::newRow("inside a save, Da") << true << true << false << u"/b"_s << Answers{Da}
                                           << QStringList{u"Salvare modificari"_s} << true;
        // Nu to the first question leads on to the second, whose Da saves. Da to the first, as in
        // the row above, saves at once and ends the questions.
        QTest::newRow("inside a save, Nu then Da")
            << true << true << false << u"/b"_s << Answers{Nu, Da}
            << QStringList{u"Salvare modificari"_s, u"Salvare Automata"_s} << true;
        // With backups off there is no second question to go on to, so Nu closes without a save.
        QTest::newRow("inside a save, backup off, Nu")
            << true << true << false << u"-"_s << Answers{Nu}
            << QStringList{u"Salvare modificari"_s} << false;
    }
    void closing_asksTheRightQuestions() {
        QFETCH(bool, unlocked);
        QFETCH(bool, insideSave);
        QFETCH(bool, network);
        QFETCH(QString, backup);
        QFETCH(Answers, answers);
        QFETCH(QStringList, headings);
        QFETCH(bool, save);
        Shell s;
        s.env.adminUnlocked = unlocked;
        // A path in saveFile is enough to count as working inside a save; the file itself is not
        // created.
        if (insideSave)
            s.env.saveFile = s.folder.path(u"copie.tgs"_s);
        // Pointing dataFolder at another place is all it takes to be in network mode.
        if (network)
            s.env.dataFolder = s.folder.path(u"server"_s);
        s.admin.backupFolder = backup;
        s.form->refresh();
        for (const platform::Answer a : answers)
            s.ui.answers.enqueue(a);
        int saves = 0;
        // Da to either question ends in this one hook, so a single counter covers both.
        s.controller->onAutomaticSave = [&] { ++saves; };
        // Empty files placed in the program folder beforehand; closing has to delete them whatever
        // was asked or answered.
        for (const QString& name : {u"Manual.pdf"_s, u"Pop1.pdf"_s, u"Pop7.pdf"_s}) {
            QFile f(s.folder.program(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        QTimer::singleShot(0, s.form.get(), [&] { QTest::keyClick(s.form.get(), Qt::Key_Escape); });
        s.form->Show();

        QStringList asked;
        for (const auto& m : s.ui.messages)
            asked.append(m.heading);
        // Compares number and order as well as wording, so an extra, absent or swapped question
        // fails.
        QCOMPARE(asked, headings);
        QCOMPARE(saves, save ? 1 : 0);
        // Start and closing are logged in every row, the locked one included.
        QCOMPARE(s.log, (QStringList{u"Pornire Terragest"_s, u"Inchidere Terragest"_s}));
        for (const QString& name : {u"Manual.pdf"_s, u"Pop1.pdf"_s, u"Pop7.pdf"_s})
            QVERIFY2(!QFile::exists(s.folder.program(name)), qPrintable(name));
    }

    // The shell stays locked, so no question comes between the key or click and the closing.
    void f12AndExitCloseTheWindow() {
        Shell s;
        QTimer::singleShot(0, s.form.get(), [&] { QTest::keyClick(s.form.get(), Qt::Key_F12); });
        s.form->Show();
        QVERIFY(!s.form->isVisible());
        // The same form is shown a second time, so closing must leave it fit to open again.
        QTimer::singleShot(0, s.form.get(), [&] { s.button("ModelF")->click(); });
        s.form->Show();
        QVERIFY(!s.form->isVisible());
    }

    // After a restore the window closes by itself and offers no save.
    void restoreClosesWithoutQuestions() {
        Shell s;
        s.env.adminUnlocked = true;
        // True reports that data were restored, and this is what makes the window close.
        s.controller->onBackupWindow = [] { return true; };
        s.form->refresh();
        QTimer::singleShot(0, s.form.get(), [&] { s.item(u"SaveB"_s)->trigger(); });
        s.form->Show();
        QVERIFY(!s.form->isVisible());
        // The buttons are locked again, although the test began unlocked.
        QVERIFY(!s.shows("MBut1"));
        // Unlocked and with a backup folder set, an ordinary close would have asked about the
        // automatic save.
        QVERIFY(s.ui.messages.isEmpty());
    }
};

QTEST_MAIN(TForm3Test)
#include "tform3_test.moc"
