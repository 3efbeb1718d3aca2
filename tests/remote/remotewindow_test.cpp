/*
 * Drives the remote save window's controller the way a user would, setting its fields and calling
 * its click handlers, then checks what it shows, sends and leaves on disk. A test starts a service
 * on loopback, builds a Window on its port, calls open() and then clicks; act() waits out the
 * exchange a click starts. Several tests script one fixed answer in a FakeService and read back
 * the request it received. The last two run a real service with its own store and mail outbox, so
 * there the state of the account carries over from one click to the next.
 */
#include "remotekit.h"

#include "backupd/servicekit.h"
#include "platform/scriptedinteraction.h"
#include "safety/remotewindowcontroller.h"
#include "safety/usersecret.h"
#include "store/settings.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace remotetest;
using safety::RemoteWindowController;

namespace {

// The close handler keeps this Window's address, so a Window must stay where it was built. The
// controller belongs to the derived part and is therefore destroyed before the folder, settings
// and ui of the base.
struct Window : ProgramSession {
    std::unique_ptr<RemoteWindowController> c;
    bool closed = false;

    explicit Window(quint16 port) {
        // Written before the controller exists, so the save tests start with a data folder that is
        // not empty.
        writeAll(folder.env.dataFolder + QStringLiteral("/Contract.DBF"), QByteArray(500, 'c'));
        admin.commune = QStringLiteral("TEST");
        c = std::make_unique<RemoteWindowController>(folder.env, settings, admin, ui,
                                                     loopbackSettings(port));
        QObject::connect(c.get(), &RemoteWindowController::closeRequested, c.get(),
                         [this] { closed = true; });
    }
    // Runs an action and waits for its exchange to end.
    void act(const std::function<void()>& action) {
        // An action stopped by a field check starts no exchange and meets the wait's condition at
        // once, so act() alone does not prove that anything was sent.
        action();
        EXPECT_TRUE(runUntil([&] { return !c->exchangeRunning(); }));
    }
    // The password is typed in lower case on purpose: tests expect PAROLA1 at the service and
    // again after a reload. Call open() first, because it sets the fields too.
    void login(const QString& mail = QStringLiteral("ana@primarie.ro")) {
        c->email = mail;
        c->pass = QStringLiteral("parola1");
        act([&] { c->LoginBClick(); });
    }
};

// Password accepted and code already confirmed: after a login this leads to visibility 001100,
// without the stop at the code panel.
const QByteArray Confirmed = "/PASS OK\r\n/CODCONF DA\r\n/DATAIN 01.02.2026\r\n/END\r\n";

} // namespace

// Character i of the code decides panel i, and '1' shows it. A short code leaves the remaining
// panels hidden, as "1" shows only the first, and characters past the fifth count for nothing, so
// "0000011111" shows none.
TEST(RemoteWindow, visibilityCodesShowTheirPanels) {
    struct Case {
        const char* code;
        std::array<bool, 5> shown;
    } cases[] = {{"100000", {true, false, false, false, false}},
                 {"011000", {false, true, true, false, false}},
                 {"00110", {false, false, true, true, false}},
                 {"00101", {false, false, true, false, true}},
                 {"1", {true, false, false, false, false}},
                 {"0000011111", {false, false, false, false, false}}};
    for (const Case& c : cases)
        EXPECT_EQ(RemoteWindowController::panelsOf(QLatin1String(c.code)), c.shown) << c.code;
}

// Each answer is tried with a new service and a new window, so no panel or message can remain from
// the case before.
TEST(RemoteWindow, loginStatesFollowTheAnswer) {
    struct Case {
        const char* name;
        QByteArray response;
        QString visibility;
        bool sendPass;
    } cases[] = {
        {"confirmed", Confirmed, QStringLiteral("001100"), false},
        {"waiting for the code", "/PASS OK\r\n/CODCONF NO\r\n/END\r\n", QStringLiteral("011000"),
         false},
        {"wrong password", "/PASS no\r\n/END\r\n", QStringLiteral("100000"), true},
    };
    for (const Case& k : cases) {
        FakeService service;
        service.response = k.response;
        Window w(service.port());
        w.c->open({});
        w.login();
        EXPECT_EQ(w.c->visibility(), k.visibility) << k.name;
        EXPECT_EQ(w.c->sendPassVisible, k.sendPass) << k.name;
        // sendPass doubles as the expected result here: the wrong-password text must appear
        // exactly in the case that offers the password mail, and in neither of the others.
        EXPECT_EQ(w.ui.lastText() == QStringLiteral("\rParola este incorecta!"), k.sendPass)
            << k.name;
        EXPECT_EQ(service.room.left(7), QStringLiteral("PAROLA1")) << "upper case";
    }
}

TEST(RemoteWindow, fieldChecksPointAtTheFieldAndSendNothing) {
    FakeService service;
    Window w(service.port());
    w.c->open({});
    w.c->email = QStringLiteral("nu-e-adresa");
    // Called without act(), since a failed check must end the click with a hint and no exchange to
    // wait for.
    w.c->LoginBClick();
    w.c->email = QStringLiteral("ana@primarie.ro");
    w.c->pass = QStringLiteral("   ");
    w.c->LoginBClick();
    w.c->codConf = QStringLiteral("1234567");
    // The password is still blank at this point, yet the hint expected is the one for the code:
    // seven digits are one too many.
    w.c->CheckCodBClick();
    ASSERT_EQ(w.ui.hints.size(), 3);
    EXPECT_EQ(w.ui.hints[0].text, QStringLiteral("Email incorect!!"));
    EXPECT_EQ(w.ui.hints[1].text, QStringLiteral("Lipseste parola!!"));
    EXPECT_EQ(w.ui.hints[2].text, QStringLiteral("Cod incorect!"));
    EXPECT_TRUE(service.log.isEmpty());
}

TEST(RemoteWindow, theCodeGoesAsSixDigits) {
    FakeService service;
    service.response = Confirmed;
    Window w(service.port());
    w.c->open({});
    w.c->email = QStringLiteral("ana@primarie.ro");
    w.c->pass = QStringLiteral("P");
    // Shorter codes are filled with zeros on the left up to six digits, so 123 must leave as
    // 000123.
    w.c->codConf = QStringLiteral("123");
    w.act([&] { w.c->CheckCodBClick(); });
    EXPECT_TRUE(service.request.startsWith("/CHECKCOD 000123\r\n/INFO\r\n/END\r\n"));
    // Five characters here against 001100 after a login: the strings differ, but both show the
    // third and fourth panels.
    EXPECT_EQ(w.c->visibility(), QStringLiteral("00110"));
}

TEST(RemoteWindow, remarksAreCleanedDefaultedAndCut) {
    // No remark at all and a remark of blanks both become ***, and the save still goes ahead.
    // Otherwise the ends are trimmed, runs of blanks shrink to one, quotes are dropped and the
    // text is cut at 120 characters.
    struct Case {
        std::optional<QString> typed;
        QByteArray sent;
    } cases[] = {
        {std::nullopt, "/PUT_FILE ***\r\n"},
        {QStringLiteral("  "), "/PUT_FILE ***\r\n"},
        {QStringLiteral(" Inainte  de \"recolta\" "), "/PUT_FILE Inainte de recolta\r\n"},
        {QString(200, QLatin1Char('r')), "/PUT_FILE " + QByteArray(120, 'r') + "\r\n"},
    };
    for (const Case& k : cases) {
        FakeService service;
        service.response = "/MSG_DLG Salvarea a fost primita.\r\n/END\r\n";
        Window w(service.port());
        w.c->open({});
        w.c->askRemark = [&] { return k.typed; };
        w.act([&] { w.c->SaveButClick(); });
        EXPECT_TRUE(service.request.startsWith(k.sent)) << service.request.left(140).toStdString();
        EXPECT_TRUE(service.request.contains("#ATTACH Srv : "));
        EXPECT_EQ(w.ui.lastText(), QStringLiteral("\rSalvarea a fost primita."));
        // Srv is the working copy of the data that is sent as the attachment; it must be gone once
        // the exchange has ended.
        EXPECT_FALSE(QFile::exists(w.folder.env.tempFolder + QStringLiteral("/Srv")));
        // The window was opened without a file to send, so a successful save leaves it open,
        // unlike in the next test.
        EXPECT_FALSE(w.closed);
    }
}

TEST(RemoteWindow, aFileToSendIsStoredRightAfterTheLoginAndClosesTheWindow) {
    FakeService service;
    service.response = Confirmed;
    Window w(service.port());
    const QString save = w.folder.dir.filePath(QStringLiteral("21122026_0.tgs"));
    writeAll(save, "the automatic save");
    // The path given to open() is what makes the login go straight on to a store, with a fixed
    // remark and no click on the save button.
    w.c->open(save);
    w.login();
    // Two exchanges run one after the other, so the test waits for the close request, which marks
    // the end of the whole chain, and not just for the login to finish.
    ASSERT_TRUE(runUntil([&] { return w.closed; }));
    // By now the request held is that of the store. The announced size, 18, is the length of "the
    // automatic save".
    EXPECT_TRUE(service.request.startsWith(
        "/PUT_FILE Salvare la inchiderea programului.\r\n#ATTACH Srv : 18\r\n/END\r\n"
        "the automatic save"));
}

TEST(RemoteWindow, failuresShowTheTransmissionMessageAndSaveFailed) {
    QTcpServer closed;
    // Port 0 lets the system choose a free port; closing the server again leaves a port number on
    // which nothing listens.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    Window w(port);
    w.c->open({});
    w.c->askRemark = [] { return std::optional<QString>(); };
    w.act([&] { w.c->SaveButClick(); });
    // A failed save gives two messages in a fixed order, first the cause and then that the save
    // was not made, so the cause is the last but one.
    ASSERT_GE(w.ui.messages.size(), 2);
    EXPECT_EQ(w.ui.messages[w.ui.messages.size() - 2].heading, QStringLiteral("Transmitere date"));
    EXPECT_EQ(w.ui.messages[w.ui.messages.size() - 2].text,
              QStringLiteral("\rServerul nu raspunde!"));
    EXPECT_EQ(w.ui.lastText(), QStringLiteral("\rSalvarea nu s-a facut!"));
}

// A store the service refuses or that breaks off says why, and leaves no copy of the data in
// the temp folder.
TEST(RemoteWindow, aFailedStoreSaysWhyAndRemovesItsCopy) {
    // The refusing cases carry an encoded reason that the window must turn into words: 20ll << 20
    // is 20971520 bytes and is shown as 20 MB. A cut upload has no such text, so its reason is the
    // broken connection.
    struct Case {
        const char* name;
        FakeService::Mode mode;
        QByteArray refusal;
        QString text;
    } cases[] = {
        {"service disk full", FakeService::Mode::RefuseRequest,
         safety::encodeRefusal({safety::TransferRefusal::Kind::NoSpace, 0}),
         QStringLiteral("\rEroare la transmisie.\nServerul nu mai are loc.")},
        {"over the service's limit", FakeService::Mode::RefuseRequest,
         safety::encodeRefusal({safety::TransferRefusal::Kind::TooLarge, 20ll << 20}),
         QStringLiteral("\rEroare la transmisie.\nSalvarea depaseste limita serverului de 20 MB.")},
        {"service gone mid-upload",
         FakeService::Mode::CutUpload,
         {},
         QStringLiteral("\rEroare la transmisie.\nLegatura s-a intrerupt.")},
    };
    for (const Case& c : cases) {
        FakeService service;
        // Mode and refusal text are set before the click, as the exchange runs inside act().
        service.mode = c.mode;
        service.refusalText = c.refusal;
        Window w(service.port());
        w.c->open({});
        w.c->askRemark = [] { return std::optional<QString>(); };
        w.act([&] { w.c->SaveButClick(); });
        ASSERT_GE(w.ui.messages.size(), 2) << c.name;
        EXPECT_EQ(w.ui.messages[w.ui.messages.size() - 2].text, c.text) << c.name;
        EXPECT_EQ(w.ui.lastText(), QStringLiteral("\rSalvarea nu s-a facut!")) << c.name;
        EXPECT_FALSE(QFile::exists(w.folder.env.tempFolder + QStringLiteral("/Srv"))) << c.name;
    }
}

TEST(RemoteWindow, theRememberedAccountFillsTheFieldsUntilUnticked) {
    FakeService service;
    service.response = Confirmed;
    Window w(service.port());
    w.c->open({});
    w.c->memoCheck = true;
    w.login();
    const QString em = w.settings.ReadSetting(QStringLiteral("CONST"), QStringLiteral("EM"));
    const QString ps = w.settings.ReadSetting(QStringLiteral("CONST"), QStringLiteral("PS"));
    // The address is stored as three decimal digits for each character: a is 097 and n is 110, so
    // nine digits cover the first three letters.
    EXPECT_EQ(em.left(9), QStringLiteral("097110097")); // "ana"
    EXPECT_FALSE(ps.contains(QStringLiteral("PAROLA1")));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QString key = safety::UserSecret(w.folder.env.windowsFolder).keyFile();
    ASSERT_TRUE(QFile::exists(key));
#ifdef _WIN32
    // Windows files have no owner-only mode: the key is kept sealed for the user by the system.
    Q_UNUSED(others);
    // A bare key would be exactly crypto_secretbox_KEYBYTES long, so any other size shows that the
    // file holds something more than the key itself.
    EXPECT_NE(QFileInfo(key).size(), qint64(crypto_secretbox_KEYBYTES)) << "the key is sealed";
#else
    EXPECT_FALSE(QFile::permissions(key) & others) << "the key is the user's alone";
#endif
    // Searches the whole settings file, so the password in clear would be found under any key and
    // not just under PS.
    EXPECT_FALSE(QString::fromLatin1(readAll(w.settings.settingsFile()))
                     .contains(QStringLiteral("PAROLA1")));

    w.c->open({});
    EXPECT_TRUE(w.c->memoCheck);
    EXPECT_EQ(w.c->email, QStringLiteral("ana@primarie.ro"));
    // The password comes back in upper case, as it was sent, and not as it was typed.
    EXPECT_EQ(w.c->pass, QStringLiteral("PAROLA1"));
    w.c->memoCheck = false;
    w.login();
    EXPECT_EQ(w.settings.ReadSetting(QStringLiteral("CONST"), QStringLiteral("MEMOPASS")),
              QStringLiteral("NU"));
    // Unticking erases nothing: the stored address and password stay as they were, and MEMOPASS
    // set to NU is what keeps the next open() from filling the fields.
    EXPECT_EQ(w.settings.ReadSetting(QStringLiteral("CONST"), QStringLiteral("EM")), em);
    EXPECT_EQ(w.settings.ReadSetting(QStringLiteral("CONST"), QStringLiteral("PS")), ps);
    w.c->open({});
    EXPECT_TRUE(w.c->email.isEmpty());
    EXPECT_TRUE(w.c->pass.isEmpty());
}

TEST(RemoteWindow, deletingTheOnlyStoredSaveLeavesTheListActionsDisabled) {
    backupdtest::RunningService service;
    service.config.plain = true;
    ASSERT_TRUE(service.start()) << service.error.toStdString();
    Window w(service.port());
    w.c->open({});
    w.login();
    // The first login to a real service creates the account, which then waits for its code; a
    // FakeService would need a scripted answer for this state.
    ASSERT_EQ(w.c->visibility(), QStringLiteral("011000"));
    // The code is known only from the mail that the service wrote to its outbox, so it can be read
    // only after the login.
    w.c->codConf = backupdtest::codeFromOutbox(service.config.outboxFolder());
    w.act([&] { w.c->CheckCodBClick(); });
    ASSERT_EQ(w.c->visibility(), QStringLiteral("00110"));
    w.c->askRemark = [] { return std::optional<QString>(QStringLiteral("prima")); };
    w.act([&] { w.c->SaveButClick(); });
    w.act([&] { w.c->LoadButClick(); });
    EXPECT_EQ(w.c->visibility(), QStringLiteral("00101"));
    ASSERT_EQ(w.c->stock().size(), 1);
    EXPECT_EQ(w.c->stock()[0].remark, QStringLiteral("prima"));
    EXPECT_EQ(w.c->stock()[0].date(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_TRUE(w.c->stockActionsEnabled());
    // The answer has to be queued before the click, because the question comes up while act() is
    // running.
    w.ui.answers.enqueue(platform::Answer::Da);
    w.act([&] { w.c->DelSBClick(0); });
    EXPECT_TRUE(w.c->stock().isEmpty());
    EXPECT_FALSE(w.c->stockActionsEnabled());
    // Looks at the service's own store as well, since an empty list in the window would not prove
    // that the save was deleted.
    EXPECT_TRUE(service->store().files(1).isEmpty());
}

// "Trimte-mi parola pe email !" right after the wrong password that showed it: the mail leaves,
// and the service's answer says so; asked again at once, the answer says it was not sent.
TEST(RemoteWindow, thePasswordMailAfterAWrongPasswordIsSent) {
    backupdtest::RunningService service;
    service.config.plain = true;
    ASSERT_TRUE(service.start()) << service.error.toStdString();
    Window w(service.port());
    w.c->open({});
    w.login(); // creates the account, mails its code
    // Counts the files in the outbox, one for each mail, and reads the folder anew at each call.
    const auto mails = [&] {
        return QDir(service.config.outboxFolder()).entryList(QDir::Files).size();
    };
    ASSERT_EQ(mails(), 1);
    w.c->email = QStringLiteral("ana@primarie.ro");
    // Set by hand because login() would put the right password back.
    w.c->pass = QStringLiteral("gresita");
    w.act([&] { w.c->LoginBClick(); });
    ASSERT_TRUE(w.c->sendPassVisible);

    w.act([&] { w.c->SendPassBClick(); });
    EXPECT_EQ(mails(), 2) << "the password mail left";
    EXPECT_EQ(w.ui.lastText(),
              QStringLiteral("\rDaca adresa are un cont, parola a fost trimisa pe e-mail."));

    w.act([&] { w.c->SendPassBClick(); });
    // The count stays at 2, and the last text no longer says "trimisa", so the second request was
    // answered differently and did not just leave the first message standing.
    EXPECT_EQ(mails(), 2);
    EXPECT_FALSE(w.ui.lastText().contains(QStringLiteral("trimisa")))
        << w.ui.lastText().toStdString();
}
