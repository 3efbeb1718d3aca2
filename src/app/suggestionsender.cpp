/*
 * Sends a suggestion to a web address and remembers the sender's contact fields for the next time.
 * The expected order is open(), send() and, once finished() has been emitted, report(). send()
 * checks the public fields and starts an asynchronous request; its handler leaves the result in
 * m_succeeded, which report() turns into a message. m_attempted is set by an accepted send() and
 * cleared by report() or open(), while m_running lasts only as long as the request. The contact
 * fields are written to the settings only after a success.
 */
#include "app/suggestionsender.h"

#include "protocol/exchangefile.h"
#include "protocol/servicediscovery.h"
#include "protocol/tlssetup.h"
#include "sql/text.h"
#include "store/codes.h"

#include <QNetworkAccessManager>

namespace app {

namespace {

const QString Caption = QStringLiteral("Transmitere Sugestie");
// A one-word answer; anything longer than this is not the endpoint's.
constexpr qint64 AnswerLimit = 64 * 1024;

} // namespace

// The settings, admin settings and interaction are held by reference, so they must outlive this
// object; the remote settings are copied.
SuggestionSender::SuggestionSender(const store::Settings& settings,
                                   const store::AdminSettings& admin, platform::Interaction& ui,
                                   const safety::RemoteSettings& remote, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_admin(admin)
    , m_ui(ui)
    , m_base(remote.suggestionBase)
    , m_remote(remote) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and destroying the
// unique_ptr needs the full type.
SuggestionSender::~SuggestionSender() = default;

QString SuggestionSender::encodeValue(const QString& text) {
    QString out;
    for (const char byte : safety::toSingleByte(store::CleanText(text))) {
        // Where char is signed, bytes from 0x80 up would be negative and spoil the hex digits; as
        // unsigned, 0xE3 gives "%E3".
        const auto c = static_cast<unsigned char>(byte);
        if (c == ' ')
            out += QLatin1Char('+');
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '*' || c == '~')
            out += QLatin1Char(char(c));
        else
            out += QStringLiteral("%%1").arg(int(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString SuggestionSender::suggestionText() const {
    QStringList lines;
    for (const QString& line : produs)
        lines << store::CleanText(line);
    return lines.join(QStringLiteral("%0D%0A"));
}

QString SuggestionSender::query() const {
    // Each line is encoded before joining because the separator is already in percent form:
    // encoding the joined text would turn "%0D" into "%250D".
    QStringList lines;
    for (const QString& line : produs)
        lines << encodeValue(line);
    return QStringLiteral("nume=") + encodeValue(QStringLiteral("TERRAGEST : ") + nume) +
           QStringLiteral("&comuna=") + encodeValue(comuna) + QStringLiteral("&telefon_fax=") +
           encodeValue(telefon) + QStringLiteral("&mail=") + encodeValue(mail) +
           QStringLiteral("&produs=") + lines.join(QStringLiteral("%0D%0A"));
}

void SuggestionSender::open() {
    nume = m_settings.ReadMachineSetting(QStringLiteral("SugestieNume"));
    comuna = m_settings.ReadMachineSetting(QStringLiteral("SugestieComuna"));
    telefon = m_settings.ReadMachineSetting(QStringLiteral("Telefon_fax"));
    mail = m_settings.ReadMachineSetting(QStringLiteral("Mail"));
    if (comuna.trimmed().isEmpty())
        comuna = m_admin.commune + QStringLiteral(" / ") + m_admin.countyName();
    // Forgets an earlier attempt, so that closing the window without sending makes report() show
    // nothing.
    m_attempted = false;
    m_succeeded = false;
}

bool SuggestionSender::send(QObject* nameField, QObject* phoneField, QObject* mailField,
                            QObject* memoField) {
    if (m_running)
        return false;
    nume = store::CleanText(nume);
    if (nume.size() <= 2) {
        m_ui.problemHint(QStringLiteral("Nume incorect!"), nameField);
        return false;
    }
    telefon = store::CleanText(telefon);
    if (!store::CheckPhoneNumber(telefon)) {
        m_ui.problemHint(QStringLiteral("Telefon incorect!"), phoneField);
        return false;
    }
    if (!store::CheckEmailAddress(mail)) {
        m_ui.problemHint(QStringLiteral("Email incorect!"), mailField);
        return false;
    }
    // n lines have n - 1 separators of 6 characters, so the cleaned text itself must reach 10
    // characters however many lines it has. Two lines of 5 give 5 + 6 + 5 = 16, which meets 6 * 2
    // + 4 = 16; an empty memo gives 0 < 4 and is refused.
    if (suggestionText().size() < 6 * produs.size() + 4) {
        m_ui.problemHint(QStringLiteral("Sugestia dvs e prea scurta!"), memoField);
        return false;
    }
    m_ui.showProgress(QStringLiteral("Transmit mesajul..."), 2);
    m_attempted = true;
    m_running = true;
    m_succeeded = false;
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    // Built on the first send and reused; connecting inside this branch keeps later sends from
    // adding a second handler.
    if (!m_fetch) {
        m_fetch = new safety::WebFetch(*m_network, this);
        m_fetch->setTlsConfiguration(
            safety::remoteTlsConfiguration(m_remote).value_or(QSslConfiguration()));
        connect(m_fetch, &safety::WebFetch::finished, this,
                [this](bool failed, const QByteArray& body) {
                    // The lines are joined without breaks, so "SUC" and "CES" on two lines still
                    // count as the answer.
                    QString joined;
                    for (const QByteArray& line : body.split('\n'))
                        joined += store::CleanText(QString::fromLatin1(line).trimmed());
                    m_succeeded = !failed && joined.contains(QLatin1String("SUCCES"));
                    // Cleared before finished() is emitted, so a slot may already call send()
                    // again.
                    m_running = false;
                    m_ui.stepProgress(2);
                    m_ui.hideProgress();
                    Q_EMIT finished();
                });
    }
    QString base = m_base;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    m_fetch->get(base + QStringLiteral("/sugestii.php?") + query(), AnswerLimit);
    return true;
}

void SuggestionSender::report() {
    if (!m_attempted)
        return;
    m_attempted = false;
    if (!m_succeeded) {
        m_ui.message(Caption,
                     QStringLiteral("Mesajul nu poate fi transmis!\nVerificati daca aveti internet "
                                    "sau daca nu ati restrictionat accesul la internet al "
                                    "programului!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        // The memo is left as it was, so the same text can be sent again.
        return;
    }
    m_settings.WriteMachineSetting(QStringLiteral("SugestieNume"), nume);
    m_settings.WriteMachineSetting(QStringLiteral("Telefon_fax"), telefon);
    m_settings.WriteMachineSetting(QStringLiteral("Mail"), mail);
    m_settings.WriteMachineSetting(QStringLiteral("SugestieComuna"), comuna);
    produs.clear();
    m_ui.message(Caption,
                 QStringLiteral("Mesajul a fost transmis!\nRaspunsul il veti primi in curand in "
                                "emailul dvs. sau la telefon.\nVa multumim!"),
                 platform::Button::Ok, platform::MessageKind::Information);
}

} // namespace app
