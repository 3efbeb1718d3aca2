/*
 * Runs the window for saves kept on the service: login, code confirmation, storing, listing,
 * deleting and fetching. A button method checks its input and gives run() the command lines with a
 * continuation; the single RemoteExchange carries them out, and the handler of its `finished`
 * signal calls the continuation for success or failure. Success continuations call readResponse()
 * to bring the answer into the fields the window shows, and apply() switches panels by a string of
 * digits. The list of saves is a table file in the temporary folder, read into m_stock, whose
 * positions are the row numbers the delete and load buttons receive.
 */
#include "safety/remotewindowcontroller.h"

#include "protocol/responsefile.h"
#include "safety/usersecret.h"
#include "sql/text.h"
#include "store/codes.h"

#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>

namespace safety {

namespace {

const QString CarriageReturn = QStringLiteral("\r");
const QString Const = QStringLiteral("CONST");

// The same file is read, marked and removed by different methods, so its path is built in one
// place.
QString stockPath(const store::Environment& env) {
    return QDir(env.tempFolder).filePath(QStringLiteral("Stoc.dbf"));
}

} // namespace

// Counts days from 30 December 1899, with the time of day as the fraction. For 45000.75 the whole
// part gives 15 March 2023 and 0.75 * 86400000 = 64800000 ms gives 18:00. floor() keeps the
// fraction at zero or above for negative numbers too, and rounding keeps a fraction stored
// slightly too small from losing a millisecond.
QDateTime fromDayNumber(double days) {
    const double whole = std::floor(days);
    const auto ms = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

// A missing file, a missing column and a read error all give an empty list. An error halfway also
// drops the rows already read, so a caller never gets part of a table.
QList<StockRow> readStockTable(const QString& path) {
    QList<StockRow> rows;
    if (!QFileInfo::exists(path))
        return rows;
    try {
        dbf::Table table(path.toStdString());
        const int id = table.fieldIndex("IDSTOC");
        const int when = table.fieldIndex("DATAORA");
        const int remark = table.fieldIndex("OBS");
        if (id < 0 || when < 0 || remark < 0)
            return rows;
        const std::uint32_t count = table.recordCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            const dbf::Record r = table.read(i);
            // Skipped records make a row's position in the list differ from its record number, so
            // later steps find a save by its identifier.
            if (r.deleted)
                continue;
            StockRow row;
            // The column may come as an integer or as a double; 17 and 17.0 both become "17".
            if (const auto* n = std::get_if<std::int64_t>(&r.values[size_t(id)]))
                row.id = QString::number(*n);
            else if (const auto* d = std::get_if<double>(&r.values[size_t(id)]))
                row.id = QString::number(qint64(*d));
            if (const auto* d = std::get_if<double>(&r.values[size_t(when)]))
                row.stored = fromDayNumber(*d);
            else if (const auto* n = std::get_if<std::int64_t>(&r.values[size_t(when)]))
                row.stored = fromDayNumber(double(*n));
            if (const auto* s = std::get_if<std::string>(&r.values[size_t(remark)]))
                row.remark = QString::fromStdString(*s);
            // A value of an unexpected type leaves its field at the default, but the row is still
            // listed.
            rows.append(row);
        }
    } catch (const std::exception&) {
        rows.clear();
    }
    return rows;
}

namespace {

// Marks the row with identifier `id` deleted in the local list.
void deleteStockRow(const QString& path, const QString& id) {
    try {
        dbf::Table table(path.toStdString(), dbf::OpenMode::ReadWrite);
        const int field = table.fieldIndex("IDSTOC");
        const std::uint32_t count = table.recordCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            const dbf::Record r = table.read(i);
            const auto* n = std::get_if<std::int64_t>(&r.values[size_t(field)]);
            // The identifier is compared as text, the form StockRow keeps it in. The loop does not
            // stop at a match, so duplicates are marked as well.
            if (!r.deleted && n && QString::number(*n) == id)
                table.setDeleted(i, true);
        }
    } catch (const std::exception&) {
        // The list is reopened from what the file holds.
    }
}

} // namespace

RemoteWindowController::RemoteWindowController(const store::Environment& env,
                                               const store::Settings& settings,
                                               const store::AdminSettings& admin,
                                               platform::Interaction& ui,
                                               const RemoteSettings& remote, QObject* parent)
    : QObject(parent)
    , m_env(env)
    , m_settings(settings)
    , m_admin(admin)
    , m_ui(ui)
    , m_exchange(env, remote)
    , m_backup(env, ui) {
    connect(&m_exchange, &RemoteExchange::progress, this, &RemoteWindowController::progress);
    connect(&m_exchange, &RemoteExchange::progressHidden, this,
            &RemoteWindowController::progressHidden);
    // The continuations are moved out before either is called, because one may call run() again
    // and store its own, as the login does when a file waits to be sent. m_busy is reset first for
    // the same reason: resetting it afterwards would wipe the new exchange's mark.
    connect(&m_exchange, &RemoteExchange::finished, this, [this](bool ok) {
        m_busy = Part::None;
        auto onSuccess = std::exchange(m_onSuccess, nullptr);
        auto onFailure = std::exchange(m_onFailure, nullptr);
        if (ok) {
            if (onSuccess)
                onSuccess();
        } else {
            reportFailure();
            if (onFailure)
                onFailure();
        }
        Q_EMIT changed();
    });
}

// Any character but '0' shows its panel, and positions beyond the end of the code stay hidden.
// "00101" shows the third and fifth panels; in "100000" the sixth digit is not read.
std::array<bool, 5> RemoteWindowController::panelsOf(const QString& code) {
    std::array<bool, 5> shown{};
    for (int i = 0; i < 5; ++i)
        shown[size_t(i)] = i < code.size() && code[i] != QLatin1Char('0');
    return shown;
}

void RemoteWindowController::apply(const QString& code) {
    m_visibility = code;
    Q_EMIT changed();
}

void RemoteWindowController::setHintTargets(QObject* emailField, QObject* passField,
                                            QObject* codeField) {
    m_emailField = emailField;
    m_passField = passField;
    m_codeField = codeField;
}

// A non-empty fileToSend makes this a window with one task: after a login to a confirmed account
// that file is stored without a click, and on success the window asks to be closed.
void RemoteWindowController::open(const QString& fileToSend) {
    apply(QStringLiteral("100000"));
    m_fileToSend = fileToSend;
    m_stock.clear();
    sendPassVisible = false;
    // Only the exact text "DA" brings the stored account back; a missing setting counts as no.
    memoCheck = m_settings.ReadSetting(Const, QStringLiteral("MEMOPASS")) == QLatin1String("DA");
    email.clear();
    pass.clear();
    if (memoCheck) {
        email =
            decodeDigits(m_settings.ReadSetting(Const, QStringLiteral("EM"))).value_or(QString());
        const QString stored = m_settings.ReadSetting(Const, QStringLiteral("PS"));
        const std::optional<QString> opened = UserSecret(m_env.windowsFolder).unprotect(stored);
        // A value that unprotect() cannot open is tried as plain digits. If that fails too, the
        // field stays empty and the password has to be typed.
        pass = opened ? *opened : decodeDigits(stored).value_or(QString());
    }
    Q_EMIT changed();
}

void RemoteWindowController::rememberAccount() {
    if (!memoCheck) {
        m_settings.WriteSetting(Const, QStringLiteral("MEMOPASS"), QStringLiteral("NU"));
        return;
    }
    m_settings.WriteSetting(Const, QStringLiteral("EM"), encodeDigits(email));
    m_settings.WriteSetting(Const, QStringLiteral("PS"),
                            UserSecret(m_env.windowsFolder).protect(pass));
    // Written after the two values it announces, since open() reads them only when it finds "DA".
    m_settings.WriteSetting(Const, QStringLiteral("MEMOPASS"), QStringLiteral("DA"));
}

// Returns as soon as the exchange is started, so whatever depends on the answer belongs in
// onSuccess. A call made while an exchange runs is dropped together with its continuations. Each
// call logs in anew with the email and pass fields as they stand at that moment.
void RemoteWindowController::run(Part part, const QStringList& commands,
                                 const QStringList& attachments, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) {
    if (m_exchange.running())
        return;
    m_busy = part;
    m_onSuccess = std::move(onSuccess);
    m_onFailure = std::move(onFailure);
    Q_EMIT changed();
    m_exchange.start({email, pass, m_admin.commune, m_admin.countyName()}, commands, attachments);
}

// Call it only after a successful exchange, as a failed one clears the response name. Fields
// change only where the answer says something: checkCodVisible keeps its value when the answer is
// silent, and sendPassVisible is only ever set here, so a caller that wants to test it must clear
// it first.
void RemoteWindowController::readResponse() {
    const ResponseInfo info =
        ReadResponseFile(m_exchange.responseFile(), m_env.tempFolder, [this](const QString& text) {
            m_ui.message(QStringLiteral("Mesaj de la Server"), CarriageReturn + text,
                         platform::Button::Ok, platform::MessageKind::Information);
        });
    if (info.wrongPassword)
        sendPassVisible = true;
    if (info.unconfirmed)
        checkCodVisible = *info.unconfirmed;
    if (!info.createdOn.isEmpty())
        dataIn = info.createdOn;
    if (!info.expiresOn.isEmpty())
        dataExp = info.expiresOn;
}

void RemoteWindowController::reportFailure() {
    m_ui.message(QStringLiteral("Transmitere date"), CarriageReturn + m_exchange.failureText(),
                 platform::Button::Ok, platform::MessageKind::Error);
}

void RemoteWindowController::LoginBClick() {
    // The cleaned text goes back into the field, because rememberAccount() and run() take their
    // values from there.
    email = store::CleanText(email);
    if (!store::CheckEmailAddress(email)) {
        m_ui.problemHint(QStringLiteral("Email incorect!!"), m_emailField);
        return;
    }
    pass = store::CleanText(pass).toUpper();
    if (pass.isEmpty()) {
        m_ui.problemHint(QStringLiteral("Lipseste parola!!"), m_passField);
        return;
    }
    rememberAccount();
    run(Part::Login, {QStringLiteral("/INFO")}, {}, [this] {
        codConf = QStringLiteral("0");
        // The exchange can succeed while the login does not: a wrong password is reported inside
        // the response. Clearing the flag first makes the test below speak of this answer alone.
        sendPassVisible = false;
        readResponse();
        if (sendPassVisible) {
            m_ui.message(QStringLiteral("Conectare la server"),
                         CarriageReturn + QStringLiteral("Parola este incorecta!"),
                         platform::Button::Ok, platform::MessageKind::Error);
            return;
        }
        emailL = email;
        // An account still to be confirmed gets the second and third panels, a confirmed one the
        // third and fourth.
        if (checkCodVisible) {
            apply(QStringLiteral("011000"));
            return;
        }
        apply(QStringLiteral("001100"));
        // Starts a second exchange from within the first one's handler, which works because the
        // first has already stopped running by then.
        if (!m_fileToSend.isEmpty())
            SaveButClick();
    });
}

void RemoteWindowController::CheckCodBClick() {
    // Six characters at most, to match the padded form sent below.
    if (codConf.size() >= 7) {
        m_ui.problemHint(QStringLiteral("Cod incorect!"), m_codeField);
        return;
    }
    // "42" is sent as 000042. Text that is not a number converts to 0 and goes out as 000000,
    // leaving the refusal to the service.
    const QString code = QStringLiteral("%1").arg(codConf.toInt(), 6, 10, QLatin1Char('0'));
    // /INFO travels in the same exchange so that the answer also tells whether the account is
    // still unconfirmed. If it says nothing, checkCodVisible keeps its value, and a true one
    // counts as a wrong code.
    run(Part::Confirmation, {QStringLiteral("/CHECKCOD ") + code, QStringLiteral("/INFO")}, {},
        [this] {
            readResponse();
            if (checkCodVisible)
                m_ui.message(QStringLiteral("Verificare Cod"),
                             CarriageReturn + QStringLiteral("Codul introdus este incorect!"),
                             platform::Button::Ok, platform::MessageKind::Error);
            else
                apply(QStringLiteral("00110"));
        });
}

void RemoteWindowController::SendPassBClick() {
    // Hidden before the exchange starts; readResponse() shows it again only if the answer reports
    // a wrong password.
    sendPassVisible = false;
    run(Part::Confirmation, {QStringLiteral("/EMAIL_PASS")}, {}, [this] { readResponse(); });
}

void RemoteWindowController::changePassword(const QString& newPassword) {
    run(Part::PassChange, {QStringLiteral("/SET_PASS ") + newPassword}, {},
        [this] { readResponse(); });
}

void RemoteWindowController::saveFailed() {
    m_ui.message(QStringLiteral("Salvare pe server"),
                 CarriageReturn + QStringLiteral("Salvarea nu s-a facut!"), platform::Button::Ok,
                 platform::MessageKind::Error);
}

void RemoteWindowController::SaveButClick() {
    const QString srv = QDir(m_env.tempFolder).filePath(QStringLiteral("Srv"));
    // A copy left by an earlier run has to go first, because QFile::copy() does not overwrite and
    // would fail.
    if (QFileInfo::exists(srv) && !QFile::remove(srv)) {
        saveFailed();
        return;
    }
    QString remark;
    if (!m_fileToSend.isEmpty()) {
        remark = QStringLiteral("Salvare la inchiderea programului.");
        const QStorageInfo storage(m_env.tempFolder);
        // If the free space is unknown, the copy is simply tried and its own result decides.
        if ((storage.isValid() && QFileInfo(m_fileToSend).size() > storage.bytesAvailable()) ||
            !QFile::copy(m_fileToSend, srv)) {
            saveFailed();
            return;
        }
    } else {
        // No askRemark function, a dismissed question and a blank answer all lead to "***":
        // dismissing the question does not cancel the save.
        remark = store::CleanText(askRemark ? askRemark().value_or(QString()) : QString());
        if (remark.isEmpty())
            remark = QStringLiteral("***");
        remark = remark.left(120);
        if (!m_backup.SaveDataToFile(srv)) {
            saveFailed();
            return;
        }
    }
    // The attachment is read only when the request file is written, after the login, so the copy
    // must stay in place while the exchange runs; removing it is left to the continuations.
    run(
        Part::Window, {QStringLiteral("/PUT_FILE ") + remark}, {srv},
        [this, srv] {
            readResponse();
            if (!m_fileToSend.isEmpty())
                Q_EMIT closeRequested();
            else
                QFile::remove(srv);
        },
        [this, srv] {
            QFile::remove(srv); // a failed store leaves no copy of the data behind
            // Follows the message of reportFailure(): that one gives the reason, this one says
            // that the data was not saved.
            saveFailed();
        });
}

void RemoteWindowController::openList() {
    m_stock = readStockTable(stockPath(m_env));
    Q_EMIT changed();
}

void RemoteWindowController::LoadButClick() {
    run(Part::Window, {QStringLiteral("/GET_STOC")}, {}, [this] {
        // Comes before openList(), since it is given the temporary folder from which the table is
        // then read.
        readResponse();
        apply(QStringLiteral("00101"));
        openList();
    });
}

void RemoteWindowController::BackButClick() {
    m_stock.clear();
    // With the file gone, a later openList() shows an empty list rather than the earlier one if no
    // new table arrives.
    QFile::remove(stockPath(m_env));
    apply(QStringLiteral("00110"));
}

void RemoteWindowController::DelSBClick(int row) {
    if (row < 0 || row >= m_stock.size())
        return;
    if (!platform::askYesNo(m_ui, QStringLiteral("Stergere Salvare"),
                            CarriageReturn +
                                QStringLiteral("Doriti sa stergeti salvarea selectata?"),
                            platform::MessageKind::Warning))
        return;
    // Copied out of the row because the continuation clears m_stock before it uses the identifier.
    const QString id = m_stock[row].id;
    run(Part::Window, {QStringLiteral("/DEL ") + id}, {}, [this, id] {
        readResponse();
        m_stock.clear();
        // Reached only after a successful exchange. Marking the local record lets the list be
        // shown again without fetching it anew.
        deleteStockRow(stockPath(m_env), id);
        openList();
    });
}

void RemoteWindowController::LoadSBClick(int row) {
    if (row < 0 || row >= m_stock.size())
        return;
    if (!platform::askYesNo(
            m_ui, QStringLiteral("Incarcare date"),
            CarriageReturn +
                QStringLiteral("Doriti sa inlocuim datele cu cele din Salvarea selectata?"),
            platform::MessageKind::Warning))
        return;
    const QString id = m_stock[row].id;
    // The current data is replaced only from the success continuation, so a download that breaks
    // off changes nothing. The save is looked for in the temporary folder under its identifier:
    // save 17 is opened as the file "17".
    run(Part::Window, {QStringLiteral("/GET_FILE ") + id}, {}, [this, id] {
        readResponse();
        m_stock.clear();
        QFile::remove(stockPath(m_env));
        Q_EMIT changed();
        // dataRestored is emitted only when the restore itself reports success, not merely when
        // the download does.
        if (m_backup.RestoreFromSaveFile(QDir(m_env.tempFolder).filePath(id)))
            Q_EMIT dataRestored();
    });
}

void RemoteWindowController::closing() {
    // stop() reports at once, so with an exchange running the failure message and its continuation
    // come before the list is cleared.
    m_exchange.stop();
    m_stock.clear();
}

} // namespace safety
