// Draws the message box in its four kinds, the progress window, the problem hint and the main
// window (locked and unlocked) into PNG files of the folder given as the only argument, so that a
// developer can look at them. Runs under any Qt platform, the offscreen one included.
#include "app/accesscontrol.h"
#include "app/mainwindowcontroller.h"
#include "platform/scriptedinteraction.h"
#include "store/adminsettings.h"
#include "store/settings.h"
#include "ui/app/cylinderbar.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/app/tform3.h"
#include "ui/app/tform5.h"
#include "ui/safety/teditpassf.h"
#include "ui/widgets/balloonhint.h"
#include "ui/widgets/messageicons.h"

#include <QMenu>
#include <QTemporaryDir>

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

// Events are processed between show and grab so that pending layout and paint work is done before
// the picture is taken. The widget is left visible, so hiding it is up to the caller.
void save(QWidget& w, const QString& folder, const QString& name) {
    w.show();
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    w.grab().save(path);
    QTextStream(stdout) << path << Qt::endl;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: terragest-render FOLDER" << Qt::endl;
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    ui::TErori box;
    box.prepare(QStringLiteral("Salvare modificari"),
                QStringLiteral("Doriti sa salvati modificarile ?"), 3, 0);
    save(box, folder, QStringLiteral("terori-warning.png"));
    box.prepare(QStringLiteral("Confirmare"), QStringLiteral("Parola a fost schimbata cu succes!"),
                4, 2);
    save(box, folder, QStringLiteral("terori-information.png"));
    box.prepare(QStringLiteral("Copie la Distanta"),
                QStringLiteral("\nDoriti sa transmiteti salvarea si pe Server?"), 3 | 8, 3);
    save(box, folder, QStringLiteral("terori-confirmation.png"));
    box.prepare(QStringLiteral("Greseala!"), QStringLiteral("PAROLA INCORECTA !"), 15, 1);
    save(box, folder, QStringLiteral("terori-error.png"));
    box.hide();

    ui::TContor contor;
    contor.setDescription(QStringLiteral("Pregatesc datele..."));
    contor.bar()->setValue(62);
    save(contor, folder, QStringLiteral("tcontor.png"));
    contor.hide();

    ui::BalloonHint hint(ui::drawMessageIcon(ui::MessageIcon::Error, 24),
                         QStringLiteral("Problema !"), QStringLiteral("Nu ati scris nicio parola!"),
                         300);
    save(hint, folder, QStringLiteral("problemhint.png"));
    hint.hide();

    // The main window before and after the administration step (read-write).
    QTemporaryDir data;
    store::Environment env;
    env.programFolder = env.dataFolder = env.localDataFolder = env.windowsFolder = data.path();
    store::Settings settings(env);
    store::AdminSettings admin;
    platform::ScriptedInteraction scripted;
    app::AccessControl access(env, settings, scripted);
    app::MainWindowController controller(env, admin, scripted, access);
    ui::TForm3 form(controller, scripted);
    form.setWindowTitle(QStringLiteral("Terragest  ver.1.0134"));
    form.setLocationText(QStringLiteral("Lucru local."));
    save(form, folder, QStringLiteral("tform3-locked.png"));
    controller.administrationClicked();
    controller.onBackupWindow = [] { return false; };
    controller.menu.surfacesList = [] {};
    controller.menu.changeLog = [] {};
    form.refresh();
    save(form, folder, QStringLiteral("tform3-unlocked.png"));
    for (QMenu* menu : {form.reportsMenu(), form.utilitiesMenu()}) {
        menu->popup(QPoint(0, 0));
        save(*menu, folder, menu->objectName() + QStringLiteral(".png"));
        menu->hide();
    }

    ui::TForm5 prompt;
    save(prompt, folder, QStringLiteral("tform5.png"));
    prompt.hide();
    ui::TEditPassF newPassword;
    save(newPassword, folder, QStringLiteral("teditpassf.png"));
    return 0;
}
