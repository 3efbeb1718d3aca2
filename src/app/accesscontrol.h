#pragma once
// AccessControl: the administrator password and the administration step that unlocks the
// program with full rights or read-only. It decides and tells (through the interaction seam) and
// sets the two flags of the environment; the windows read those flags to show their buttons.
// QtCore only: the password prompt comes in as a function.
//
// The password lives in key WIN of section INIT of the data folder's settings file, always in
// the hashed form of app/accesspassword.h; a legacy value is still accepted and is replaced by
// the hashed form at its first successful check.

#include "platform/interaction.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace app {

class AccessControl {
public:
    // What one click on "Administrare" led to.
    enum class Step {
        OpenAdministration, // already unlocked with full rights: the caller opens the window
        NothingToDo,        // already unlocked read-only
        UnlockedFull,       // unlocked now, full rights
        UnlockedReadOnly,   // unlocked now, read-only
        Cancelled,          // the password prompt was closed
        WrongPassword,      // told "PAROLA INCORECTA !"; still locked
    };
    // What "&Schimba parola" did; the window clears both fields on Changed.
    enum class Change { Mismatch, Changed, Removed, Kept };

    // Returns the typed text, or nothing when the prompt was cancelled.
    using PasswordPrompt = std::function<std::optional<QString>()>;

    AccessControl(store::Environment& env, const store::Settings& settings,
                  platform::Interaction& ui);

    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }
    // Iterations of new hashes (tests use fewer to stay quick; the default is the program's).
    void setHashIterations(int iterations) { m_iterations = iterations; }

    // The administration step (a click on "Administrare").
    Step administrationStep();

    bool hasPassword() const;
    // Compares `typed` with the stored password; upgrades a legacy value on a match.
    bool checkPassword(const QString& typed);
    // Stores the hashed form of `plain` (not empty).
    void setPassword(const QString& plain);
    // No password from now on.
    void clearPassword();

    // "&Schimba parola" of the administration window with the texts of "Parola noua" and
    // "Inca odata": the messages, the extra beep and the change of the stored password.
    Change changePassword(const QString& newPassword, const QString& again);

    QString storedValue() const;

private:
    void unlock(bool readOnly);

    store::Environment& m_env;
    const store::Settings& m_settings;
    platform::Interaction& m_ui;
    PasswordPrompt m_prompt;
    int m_iterations;
};

} // namespace app
