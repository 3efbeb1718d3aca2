/*
 * Checks the suggestion form from its field checks to the HTTP request and the handling of the
 * answer. Endpoint plays the web server on loopback, and Sender holds a form already filled with
 * valid values, so a test changes only what it is about. Sending has two stages: send() checks the
 * fields and starts the request, and report() shows the result and is called once running() is
 * false. Success depends on the word SUCCES in the answer's body, not on the HTTP status.
 */
#include "remotekit.h"

#include "app/suggestionsender.h"
#include "platform/scriptedinteraction.h"
#include "store/settings.h"

#include <gtest/gtest.h>

using namespace remotetest;
using app::SuggestionSender;

namespace {

// An HTTP endpoint on loopback that keeps the request it got and answers with `answer`.
struct Endpoint {
    QTcpServer server;
    QByteArray request;
    // The announced length must match the body: "ok", a line end, "SUCCES" and a line end make 2 +
    // 2 + 6 + 2 = 12 bytes.
    QByteArray answer =
        "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nConnection: close\r\n\r\nok\r\nSUCCES\r\n";
    Endpoint() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // TCP may deliver the request in pieces, so they are gathered until the blank line
                // that ends the headers; a GET has no body after it.
                request += s->readAll();
                if (request.contains("\r\n\r\n")) {
                    s->write(answer);
                    // Qt still sends the bytes waiting to be written before it closes the
                    // connection, so the answer is not lost.
                    s->disconnectFromHost();
                }
            });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
};

safety::RemoteSettings endpointAt(const QString& base) {
    safety::RemoteSettings remote;
    remote.suggestionBase = base;
    return remote;
}

struct Sender : ProgramSession {
    std::unique_ptr<SuggestionSender> s;
    explicit Sender(const QString& base) {
        // The commune is set before open(), which builds the form's comuna from it.
        admin.commune = QStringLiteral("RACHITENI");
        s = std::make_unique<SuggestionSender>(settings, admin, ui, endpointAt(base));
        // open() fills fields from the stored settings, so it has to come before the values below
        // or it could replace them.
        s->open();
        s->nume = QStringLiteral("Ion Pop");
        s->telefon = QStringLiteral("0722222777");
        s->mail = QStringLiteral("ion@primarie.ro");
        s->produs = QStringList{QStringLiteral("O sugestie buna")};
    }
    // False means a field check stopped the send and no request was started; true means only that
    // the request ended and was reported, whether it succeeded or failed.
    bool send() {
        if (!s->send(nullptr, nullptr, nullptr, nullptr))
            return false;
        EXPECT_TRUE(runUntil([&] { return !s->running(); }));
        s->report();
        return true;
    }
};

} // namespace

// Blanks become + and a real + becomes %2B, while quotes and surplus blanks are dropped. Romanian
// letters go as one byte each, ă as %E3 and ţ as %FE, not as the two bytes of UTF-8.
TEST(Suggestions, valuesTakeTheStandardQueryForm) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {{"ion@primarie.ro", "ion%40primarie.ro"},
                 {"Iasi / IS", "Iasi+%2F+IS"},
                 {"{x}&y=z", "%7Bx%7D%26y%3Dz"},
                 {"  doua   blancuri \"ghilimele\" ", "doua+blancuri+ghilimele"},
                 {"Răchiţeni", "R%E3chi%FEeni"},
                 {"a-b_c.d*e~f+g", "a-b_c.d*e~f%2Bg"}};
    for (const Case& c : cases)
        EXPECT_EQ(SuggestionSender::encodeValue(QString::fromUtf8(c.text)),
                  QLatin1String(c.encoded))
            << c.text;
}

// Each case spoils one field of a valid form. The name is measured without its outer blanks, so "
// Al " counts as two letters, and a suggestion needs at least ten characters.
TEST(Suggestions, checksStopTheSendWithTheirHint) {
    struct Case {
        const char* name;
        std::function<void(SuggestionSender&)> change;
        QString hint; // empty: sent
    } cases[] = {
        {"two-letter name", [](auto& s) { s.nume = QStringLiteral(" Al "); },
         QStringLiteral("Nume incorect!")},
        {"phone beginning 04", [](auto& s) { s.telefon = QStringLiteral("0412345678"); },
         QStringLiteral("Telefon incorect!")},
        {"bad e-mail", [](auto& s) { s.mail = QStringLiteral("ion@"); },
         QStringLiteral("Email incorect!")},
        {"one line of 9", [](auto& s) { s.produs = {QStringLiteral("123456789")}; },
         QStringLiteral("Sugestia dvs e prea scurta!")},
        {"one line of 10", [](auto& s) { s.produs = {QStringLiteral("1234567890")}; }, QString()},
        {"three lines of 3",
         [](auto& s) {
             // Nine characters in three lines: the line breaks do not count, or the two CR LF
             // pairs would bring the text to 13 and let it pass.
             s.produs = {QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("ghi")};
         },
         QStringLiteral("Sugestia dvs e prea scurta!")},
    };
    for (const Case& c : cases) {
        Endpoint endpoint;
        Sender sender(endpoint.base());
        c.change(*sender.s);
        const bool sent = sender.send();
        EXPECT_EQ(sent, c.hint.isEmpty()) << c.name;
        if (!c.hint.isEmpty()) {
            // Exactly one hint, so a single bad field does not set off the other checks.
            ASSERT_EQ(sender.ui.hints.size(), 1) << c.name;
            EXPECT_EQ(sender.ui.hints[0].text, c.hint) << c.name;
        }
    }
}

TEST(Suggestions, theRequestCarriesTheKeysInOrderAndSuccessIsRemembered) {
    Endpoint endpoint;
    Sender sender(endpoint.base());
    sender.s->produs = {QStringLiteral("Prima linie"), QStringLiteral("a doua"),
                        QStringLiteral("a treia @")};
    ASSERT_TRUE(sender.send());
    // Keeps only the request line, where all the values travel; the lines of the suggestion are
    // joined there by an encoded CR LF.
    const QByteArray line = endpoint.request.left(endpoint.request.indexOf("\r\n"));
    EXPECT_EQ(line, "GET /sugestii.php?nume=TERRAGEST+%3A+Ion+Pop&comuna=RACHITENI+%2F+ALBA"
                    "&telefon_fax=0722222777&mail=ion%40primarie.ro"
                    "&produs=Prima+linie%0D%0Aa+doua%0D%0Aa+treia+%40 HTTP/1.1");
    EXPECT_TRUE(endpoint.request.contains("User-Agent: Sugestii\r\n"));
    EXPECT_EQ(sender.ui.lastText(),
              QStringLiteral("Mesajul a fost transmis!\nRaspunsul il veti primi in curand in "
                             "emailul dvs. sau la telefon.\nVa multumim!"));
    // Success empties the text but remembers the sender's details for the next time.
    EXPECT_TRUE(sender.s->produs.isEmpty());
    EXPECT_EQ(sender.settings.ReadMachineSetting(QStringLiteral("SugestieNume")),
              QStringLiteral("Ion Pop"));
    EXPECT_EQ(sender.settings.ReadMachineSetting(QStringLiteral("Mail")),
              QStringLiteral("ion@primarie.ro"));
    // A second form over the same settings stands for opening the window again: the phone comes
    // back from what the first one stored.
    SuggestionSender again(sender.settings, sender.admin, sender.ui, endpointAt(endpoint.base()));
    again.open();
    EXPECT_EQ(again.comuna, QStringLiteral("RACHITENI / ALBA"));
    EXPECT_EQ(again.telefon, QStringLiteral("0722222777"));
}

TEST(Suggestions, anAnswerWithoutSuccesOrNoEndpointIsAFailureThatKeepsTheText) {
    Endpoint refusing;
    refusing.answer = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nEROARE\n";
    // Three ways to fail: an answer with status 200 but without SUCCES, an empty base address, and
    // a port where no server is expected. The fields are valid, so send() returns true each time
    // and the failure shows only in the report.
    for (const QString& base : {refusing.base(), QString(), QStringLiteral("http://127.0.0.1:1")}) {
        Sender sender(base);
        ASSERT_TRUE(sender.send());
        EXPECT_TRUE(
            sender.ui.lastText().startsWith(QStringLiteral("Mesajul nu poate fi transmis!")))
            << base.toStdString();
        // The text stays for another try, and the name is not stored, since details are remembered
        // only after a success.
        EXPECT_EQ(sender.s->produs.size(), 1);
        EXPECT_TRUE(sender.settings.ReadMachineSetting(QStringLiteral("SugestieNume")).isEmpty());
    }
}
