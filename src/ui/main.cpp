// The program's entry: one copy per user, the splash window, and one second after it shows, the
// start-up sequence, which ends with the main window shown modally and the temp folder deleted.
#include "app/startupsequence.h"
#include "platform/folders.h"
#include "platform/singleinstance.h"
#include "store/environment.h"
#include "ui/app/application.h"
#include "ui/app/programwindows.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/app/tform1.h"
#include "ui/app/widgetinteraction.h"

#include <QTimer>
#include <QToolTip>

namespace {

// Brings the program's visible window forward, restored when it is minimised.
void comeForward() {
    // A modal window comes first, because it blocks input to the others. Without one the loop runs
    // to its end, so the last shown or minimised window in the list is taken, and with no such
    // window nothing happens.
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() || w->isMinimized())
                window = w;
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

int main(int argc, char** argv) {
    ui::Application application(argc, argv);
    QApplication::setApplicationName(QLatin1String(store::ProgramTitle));

    platform::SingleInstance instance(platform::MachineSettingsFolder());
    if (!instance.start())
        return 0; // the other copy comes forward
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &application,
                     comeForward);

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(tips);

    ui::TErori messageBox;
    ui::TContor progress;
    ui::WidgetInteraction interaction(messageBox, progress);
    application.setInteraction(&interaction);

    ui::TForm1 splash;
    store::Environment env;
    app::StartupSequence sequence(env, interaction, &splash);
    sequence.programFile = QCoreApplication::applicationFilePath();
    sequence.arguments = QCoreApplication::arguments().mid(1);
    ui::ProgramWindows windows(env, interaction);
    sequence.loadAdministration = [&windows] { windows.loadAdministration(); };
    sequence.showServerPath = [&windows](const QString& folder) { windows.showServerPath(folder); };
    sequence.showMainWindow = [&windows, &sequence] {
        windows.showMainWindow(sequence.caption(), sequence.statusPanel());
    };

    QObject::connect(splash.timer(), &QTimer::timeout, &application, [&] {
        // Step 1.
        splash.timer()->stop();
        const app::StartupSequence::Outcome outcome = sequence.run();
        switch (outcome) {
        case app::StartupSequence::Outcome::EndNow:
            QCoreApplication::exit(0);
            return;
        case app::StartupSequence::Outcome::Failed: // shown, cleaned up, the splash hidden
            QCoreApplication::exit(1);
            return;
        case app::StartupSequence::Outcome::Ready:
            break;
        }
        QCoreApplication::exit(sequence.openMainWindow());
    });
    splash.showSplash();
    return application.exec();
}
