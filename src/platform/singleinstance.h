#pragma once
// SingleInstance: lets one copy of the program run per user. The first copy listens on a local
// socket named after the user (and the machine-settings folder, so that separate test setups
// never meet); a later copy finds it, asks it to come forward and ends without a window.

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now listens); false when another copy runs: that copy
    // has been asked to come forward, and this one should end.
    bool start();

    static QString serverNameFor(const QString& key);

Q_SIGNALS:
    // Another copy was started: bring the window forward (restore it when minimised).
    void activationRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace platform
