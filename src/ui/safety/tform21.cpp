/*
 * Shows three buttons and passes the save and load clicks to the controller, whose signals come
 * back to close the window or to name a file for the remote backup. The remote step is only noted
 * in m_remoteFile while the window is open; ShowBackupWindow() carries it out after exec() has
 * returned.
 */
#include "ui/safety/tform21.h"

#include "ui/widgets/guard.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TForm21::TForm21(const store::Environment& env, platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui)
    , m_controller(env, ui) {
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(safety::BackupWindowController::caption());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setModal(true);

    const auto makeButton = [this](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setMinimumHeight(36);
        return button;
    };
    m_save = makeButton("SaveBut", QStringLiteral("Salveaza o copie a datelor"));
    m_load = makeButton("LoadBut", QStringLiteral("Incarca o salvare anterioara"));
    m_serv = makeButton("ServBut", QStringLiteral("Copie / Recupereaza date la Distanta"));
    m_serv->setEnabled(m_controller.remoteEnabled());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(m_save);
    layout->addWidget(m_load);
    layout->addWidget(m_serv);
    setFixedSize(340, 170);

    connect(m_save, &QPushButton::clicked, this, [this] { SaveButClick(); });
    connect(m_load, &QPushButton::clicked, this, [this] { LoadButClick(); });
    connect(m_serv, &QPushButton::clicked, this, [this] {
        // An engaged but null string means "go to the remote backup with no file to send"; an
        // empty optional means it was not asked for.
        m_remoteFile = QString();
        done(QDialog::Accepted);
    });
    // Only keeps the file name; closing the window is left to closeRequested.
    connect(&m_controller, &safety::BackupWindowController::remoteBackupRequested, this,
            [this](const QString& saveFile) { m_remoteFile = saveFile; });
    // Hiding a modal window ends it; the handler that asked goes on to its end.
    connect(&m_controller, &safety::BackupWindowController::closeRequested, this,
            [this] { done(QDialog::Accepted); });
}

bool TForm21::ShowBackupWindow() {
    // The controller is told of the showing before its loadEnabled() and remoteEnabled() are read
    // for the buttons.
    m_controller.shown();
    m_load->setEnabled(m_controller.loadEnabled());
    m_serv->setEnabled(m_controller.remoteEnabled() || bool(onRemoteBackup));
    // Drops a request left from an earlier showing, which would otherwise start the remote backup
    // again.
    m_remoteFile.reset();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
    // The dialog's result code is not used: the noted request decides. If the remote step reports
    // no replaced data, the answer falls back to whether the controller itself restored a save.
    if (m_remoteFile && onRemoteBackup && onRemoteBackup(*m_remoteFile))
        return true;
    return m_controller.restored();
}

void TForm21::SaveButClick() {
    ui::guarded(m_ui, [this] { m_controller.SaveDate(); });
}

void TForm21::LoadButClick() {
    ui::guarded(m_ui, [this] { m_controller.LoadDate(); });
}
