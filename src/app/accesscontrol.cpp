#include "app/accesscontrol.h"

#include "app/accesspassword.h"

namespace app {

namespace {
const QString Section = QStringLiteral("INIT");
const QString Key = QStringLiteral("WIN");
} // namespace

AccessControl::AccessControl(store::Environment& env, const store::Settings& settings,
                             platform::Interaction& ui)
    : m_env(env)
    , m_settings(settings)
    , m_ui(ui)
    , m_iterations(password::DefaultIterations) {}

QString AccessControl::storedValue() const {
    return m_settings.ReadSetting(Section, Key);
}

bool AccessControl::hasPassword() const {
    return !storedValue().isEmpty();
}

void AccessControl::setPassword(const QString& plain) {
    m_settings.WriteSetting(Section, Key, password::hash(plain, m_iterations));
}

// Writes an empty value, which hasPassword and checkPassword both take as no password.
void AccessControl::clearPassword() {
    m_settings.WriteSetting(Section, Key, QString());
}

bool AccessControl::checkPassword(const QString& typed) {
    const QString stored = storedValue();
    if (stored.isEmpty())
        return false;
    // A value in the hashed form is judged by its hash alone and never falls through to the legacy
    // check.
    if (password::isHashed(stored))
        return password::verifyHashed(stored, typed);
    if (!password::verifyLegacy(stored, typed))
        return false;
    // The plain text is known only now, after a match, so this is the moment to replace the legacy
    // value with a hash.
    setPassword(typed);
    return true;
}

void AccessControl::unlock(bool readOnly) {
    m_env.adminUnlocked = true;
    m_env.readOnly = readOnly || !m_env.writesRefused.isEmpty();
}

AccessControl::Step AccessControl::administrationStep() {
    using namespace platform;
    // Once unlocked, the rights are not asked for again: a read-only unlock returns here without
    // reaching the prompt.
    if (m_env.adminUnlocked)
        return m_env.readOnly ? Step::NothingToDo : Step::OpenAdministration;

    if (!hasPassword()) {
        m_ui.message(QStringLiteral("Administrare"),
                     QStringLiteral("        ATENTIE!\nNu aveti nici o parola!"), Button::Ok,
                     MessageKind::Warning);
        unlock(false);
        return Step::UnlockedFull;
    }

    // Without a prompt function the step ends as if the user had cancelled, and the flags stay as
    // they were.
    const std::optional<QString> typed = m_prompt ? m_prompt() : std::nullopt;
    if (!typed)
        return Step::Cancelled;
    // Empty text is a request for read-only rights, so it is handled before checkPassword and is
    // not reported as a wrong password.
    if (typed->isEmpty()) {
        unlock(true);
        m_ui.message(QStringLiteral("Bine ati venit!"),
                     QStringLiteral("Nu aveti dreptul sa modificati datele!"), Button::Ok,
                     MessageKind::Warning);
        return Step::UnlockedReadOnly;
    }
    if (checkPassword(*typed)) {
        unlock(false);
        return Step::UnlockedFull;
    }
    m_ui.message(QStringLiteral("Greseala!"), QStringLiteral("PAROLA INCORECTA !"), Button::Ok,
                 MessageKind::Error);
    return Step::WrongPassword;
}

AccessControl::Change AccessControl::changePassword(const QString& newPassword,
                                                    const QString& again) {
    using namespace platform;
    if (newPassword != again) {
        m_ui.message(QStringLiteral("Eroare la completare"),
                     QStringLiteral("Nu ati scris parola noua la fel in cele doua casute !"),
                     Button::Ok, MessageKind::Error);
        m_ui.beep();
        return Change::Mismatch;
    }
    // Both texts are equal from here on, so testing one is enough. An empty one is never hashed,
    // because empty text at the prompt means read-only and could not unlock full rights; it asks
    // to remove the password instead.
    if (!newPassword.isEmpty()) {
        setPassword(newPassword);
        m_ui.message(QStringLiteral("Confirmare"),
                     QStringLiteral("Parola a fost schimbata cu succes!"), Button::Ok,
                     MessageKind::Information);
        return Change::Changed;
    }
    if (!askYesNo(m_ui, QStringLiteral("Eroare la completare"),
                  QStringLiteral("ATENTIE !\nDoriti sa dezactivati parola de administrator?"),
                  MessageKind::Warning))
        return Change::Kept;
    clearPassword();
    return Change::Removed;
}

} // namespace app
