#pragma once
// SuggestionSender: what the suggestion window does, without widgets: its remembered contact
// fields, the checks before sending, the query of the suggestion request and its one-word answer
// ("SUCCES" anywhere means sent). The request runs on the event loop behind the progress window;
// the window closes when it has ended and then calls report().
//
// Query values are cleaned (CleanText), then written in the standard query form: a blank becomes
// "+", letters, digits and "-_.*~" stay, every other byte (code page 1250) becomes "%" and two hex
// digits: "a@b.ro" -> "a%40b.ro", "Iasi / IS" -> "Iasi+%2F+IS", "{x}" -> "%7Bx%7D". Lines of the
// suggestion are encoded one by one and joined by "%0D%0A". Over HTTPS it trusts what the backup
// exchange trusts (the same settings, protocol/tlssetup.h).

#include "platform/interaction.h"
#include "protocol/remotesettings.h"
#include "store/adminsettings.h"
#include "store/settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QNetworkAccessManager;

namespace safety {
class WebFetch;
}

namespace app {

class SuggestionSender : public QObject {
    Q_OBJECT
public:
    SuggestionSender(const store::Settings& settings, const store::AdminSettings& admin,
                     platform::Interaction& ui, const safety::RemoteSettings& remote,
                     QObject* parent = nullptr);
    ~SuggestionSender() override;

    QString nume, comuna, telefon, mail;
    QStringList produs; // the lines of the memo

    static QString encodeValue(const QString& text);
    // The suggestion text as checked: cleaned lines joined by "%0D%0A" (unencoded).
    QString suggestionText() const;
    // The whole query after "?", in the order nume, comuna, telefon_fax, mail, produs.
    QString query() const;

    // Fills the contact fields from the machine settings (the unit and county when the locality
    // is empty).
    void open();
    // "&Trimite sugestia": checks (hints at `controls`: name, phone, mail, memo) and starts the
    // request; false when a check failed and nothing was sent.
    bool send(QObject* nameField, QObject* phoneField, QObject* mailField, QObject* memoField);
    bool attempted() const { return m_attempted; }
    bool running() const { return m_running; }
    // After the window closed: remembers the fields and clears the memo on success, shows the
    // outcome. Nothing when no send was attempted.
    void report();

Q_SIGNALS:
    void finished(); // the request ended: the window closes

private:
    const store::Settings& m_settings;
    const store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    QString m_base;
    safety::RemoteSettings m_remote;
    std::unique_ptr<QNetworkAccessManager> m_network;
    safety::WebFetch* m_fetch = nullptr;
    bool m_attempted = false;
    bool m_running = false;
    bool m_succeeded = false;
};

} // namespace app
