#pragma once
// RemoteWindowController: what the remote backup window does, without widgets: the panels shown
// (the visibility code), the account fields, the remembered account, and every action as one
// asynchronous exchange with the backup service. While an exchange runs, `busy()` names the part
// of the window that started it (the window disables it); the window shows the progress strip
// from `progress`. Messages and field hints go through the Interaction.

#include "platform/interaction.h"
#include "safety/backup.h"
#include "safety/remoteexchange.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace safety {

struct StockRow {
    QString id; // IDSTOC as text, the identifier the service knows the save by
    QDateTime stored;
    QString remark;
    QString date() const { return stored.toString(QStringLiteral("dd.MM.yyyy")); } // DATAS
    QString time() const { return stored.toString(QStringLiteral("HH:mm:ss")); }   // ORAS
};

// Reads the rows of "Stoc.dbf" (IDSTOC, DATAORA as a day count since 30.12.1899, OBS) in table
// order; empty when the table is missing or unreadable.
QList<StockRow> readStockTable(const QString& path);
QDateTime fromDayNumber(double days);

class RemoteWindowController : public QObject {
    Q_OBJECT
public:
    enum class Part { None, Login, Confirmation, PassChange, Window };

    RemoteWindowController(const store::Environment& env, const store::Settings& settings,
                           const store::AdminSettings& admin, platform::Interaction& ui,
                           const RemoteSettings& remote, QObject* parent = nullptr);

    static QString caption() { return QStringLiteral("Copie / Recupereaza date la Distanta"); }

    // Which of the five panels (login, confirmation, account, actions, stored list) a code shows.
    static std::array<bool, 5> panelsOf(const QString& code);
    QString visibility() const { return m_visibility; }
    Part busy() const { return m_busy; }
    bool exchangeRunning() const { return m_exchange.running(); }

    // The fields; the window writes the typed ones before an action and shows them after.
    QString email, pass, codConf;
    bool memoCheck = false;
    bool sendPassVisible = false;
    bool checkCodVisible = false;
    QString emailL, dataIn, dataExp;
    const QList<StockRow>& stock() const { return m_stock; }
    bool stockActionsEnabled() const { return !m_stock.isEmpty(); }

    // Where the field hints point (the window's controls).
    void setHintTargets(QObject* emailField, QObject* passField, QObject* codeField);
    // The remark prompt of a save without a file to send; nullopt when cancelled.
    std::function<std::optional<QString>()> askRemark;

    // Opening: login panel only, the remembered account filled in, `fileToSend` kept.
    void open(const QString& fileToSend);
    void LoginBClick();
    void CheckCodBClick();
    void SendPassBClick();
    void changePassword(const QString& newPassword); // PassChangeB, after the prompt
    void SaveButClick();
    void LoadButClick();
    void BackButClick();
    void DelSBClick(int row);
    void LoadSBClick(int row);
    // The window is closing: a running exchange ends.
    void closing();

Q_SIGNALS:
    void changed();
    void progress(const QString& description, qint64 position, qint64 maximum);
    void progressHidden();
    void closeRequested();
    // A stored save replaced the data: the program must end.
    void dataRestored();

private:
    void apply(const QString& code);
    void run(Part part, const QStringList& commands, const QStringList& attachments,
             std::function<void()> onSuccess, std::function<void()> onFailure = {});
    void readResponse();
    void reportFailure();
    void saveFailed();
    void openList();
    void rememberAccount();

    const store::Environment& m_env;
    const store::Settings& m_settings;
    const store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    RemoteExchange m_exchange;
    Backup m_backup;
    QString m_visibility = QStringLiteral("100000");
    Part m_busy = Part::None;
    QString m_fileToSend;
    QList<StockRow> m_stock;
    QObject* m_emailField = nullptr;
    QObject* m_passField = nullptr;
    QObject* m_codeField = nullptr;
    std::function<void()> m_onSuccess, m_onFailure;
};

} // namespace safety
