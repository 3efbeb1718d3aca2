// The end of a run as the user sees it, under the program's own application object: closing the
// main window ends nothing by itself, so the messages after it still wait for an answer; the
// title bar does not close a disabled main window; the message box shows line ends, leading
// breaks and long paths as a reader expects; a file no program opens is announced; hints stay
// for 5 seconds.
#include "app/accesscontrol.h"
#include "app/mainwindowcontroller.h"
#include "modal.h"
#include "platform/scriptedinteraction.h"
#include "store/adminsettings.h"
#include "store/settings.h"
#include "testkit/programfolder.h"
#include "ui/app/application.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/app/tform3.h"
#include "ui/app/widgetinteraction.h"

#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class ExitPathTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The main window closes first; the save and its messages come after it, inside the
    // program's own event loop.
    void messagesAfterTheLastWindowStillWait() {
        QWidget mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        int answer = -2;
        QTimer::singleShot(0, &mainWindow, [&] {
            mainWindow.close();
            QTimer::singleShot(0, qApp, [&] {
                // What a message box does: a loop of its own, ended by the user's answer.
                QEventLoop box;
                QTimer::singleShot(0, &box, [&box] { box.exit(6); });
                answer = box.exec();
                QCoreApplication::exit(0);
            });
        });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // a safety net only
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(answer, 6);
    }

    void titleBarDoesNotCloseADisabledMainWindow() {
        testkit::ProgramFolder folder;
        store::Environment& env = folder.env;
        store::Settings settings(env);
        store::AdminSettings admin;
        platform::ScriptedInteraction ui;
        app::AccessControl access(env, settings, ui);
        app::MainWindowController controller(env, admin, ui, access);
        ui::TForm3 form(controller, ui);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setEnabled(false); // as while a long save shows its progress
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QVERIFY(ui.messages.isEmpty()); // no closing question either
        form.setEnabled(true);
        QVERIFY(form.close());
    }

    void messageTextAsShown() {
        struct Case {
            const char* name;
            QString text, shown;
        };
        const Case cases[] = {
            {"carriage return and line feed", u"Prima\r\na doua"_s, u"Prima\na doua"_s},
            {"carriage return alone", u"Prima\ra doua"_s, u"Prima\na doua"_s},
            {"leading and trailing breaks", u"\nEroare la salvare!\n"_s, u"Eroare la salvare!"_s},
        };
        ui::TErori box;
        auto* label = box.findChild<QLabel*>(u"EroText"_s);
        for (const Case& c : cases) {
            box.prepare(u"Titlu"_s, c.text, 4, 0);
            QVERIFY2(label->text() == c.shown, c.name);
        }
        // A path longer than the box wraps inside it instead of running out at both sides.
        const QString path =
            u"/home/primaria/Salvari_Terragest/foarte/adanc/in/arborele/de/foldere/copie.tgs"_s;
        box.prepare(u"Titlu"_s, u"Nu pot scrie\n"_s + path, 4, 0);
        const QFontMetrics metrics(label->font());
        if (metrics.horizontalAdvance(path) <= label->width())
            QSKIP("this font draws the path within one line");
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, label->width(), 10000), Qt::TextWordWrap | Qt::AlignCenter, label->text());
        QVERIFY(needed.width() <= label->width());
        QCOMPARE(QString(label->text()).remove(QChar(0x200B)), u"Nu pot scrie\n"_s + path);
    }

    // A control's hint asks Qt to stay for 5 seconds, not for the length of its text.
    void hintsStayFiveSeconds() {
        QPushButton button(u"Fa o dublura"_s);
        button.setToolTip(u"Adauga o dublura la Contractul selectat."_s);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&button, &help);
        QCOMPARE(button.toolTipDuration(), 5000);
    }

    void aFileNoProgramOpensIsAnnounced() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"C17.rtf"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ui::TErori box;
        ui::TContor progress;
        ui::WidgetInteraction seam(box, progress);
        seam.setBeep([] {});
        QString opened;
        seam.setOpener([&](const QString& path) {
            opened = path;
            return false; // no program for it on this desktop
        });
        QString shown;
        test::whenModal([&](QWidget* w) {
            shown = w->findChild<QLabel*>(u"EroText"_s)->text().remove(QChar(0x200B));
            w->findChild<QPushButton*>(u"BE4"_s)->click();
        });
        QVERIFY(!seam.openDocument(file));
        QCOMPARE(opened, QFileInfo(file).absoluteFilePath());
        QVERIFY2(shown.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())),
                 qPrintable(shown));

        seam.setOpener([](const QString&) { return true; });
        QVERIFY(seam.openDocument(file)); // opened: nothing to say
    }
};

int main(int argc, char** argv) {
    ui::Application application(argc, argv);
    ExitPathTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "exitpath_test.moc"
