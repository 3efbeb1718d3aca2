// The administration step and the password changes, on a real settings file in a temp folder.
#include "app/accesscontrol.h"
#include "app/accesspassword.h"

#include "platform/scriptedinteraction.h"
#include "store/settings.h"
#include "testkit/programfolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

namespace {

using app::AccessControl;
using Step = AccessControl::Step;
using Change = AccessControl::Change;

class AccessControlTest : public ::testing::Test {
protected:
    // The prompt reads `typed` when it is called, not when it is set, so a test may change the
    // answer between two steps. The low iteration count keeps the many hashings of these tests
    // quick.
    void SetUp() override {
        ASSERT_TRUE(folder.dir.isValid());
        access.setHashIterations(1000);
        access.setPasswordPrompt([this]() -> std::optional<QString> {
            ++prompts;
            return typed;
        });
    }

    // The raw value under INIT/WIN, for telling a hashed password from an older form.
    QString stored() const {
        return settings.ReadSetting(QStringLiteral("INIT"), QStringLiteral("WIN"));
    }

    // Declaration order matters: env refers into folder, settings is built on env, and access on
    // env, settings and ui. Members are constructed in this order and destroyed in reverse.
    testkit::ProgramFolder folder;
    store::Environment& env = folder.env;
    store::Settings settings{env};
    platform::ScriptedInteraction ui;
    AccessControl access{env, settings, ui};
    std::optional<QString> typed; // what the prompt returns; nullopt = cancelled
    int prompts = 0;
};

// Without a password there is nothing to ask: the first step warns and unlocks, and only the
// second one opens the window.
TEST_F(AccessControlTest, noPassword_warnsAndUnlocksFully_thenOpensTheWindow) {
    EXPECT_EQ(access.administrationStep(), Step::UnlockedFull);
    EXPECT_EQ(prompts, 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Administrare"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("        ATENTIE!\nNu aveti nici o parola!"));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(ui.messages[0].buttons, platform::Button::Ok);
    EXPECT_TRUE(env.adminUnlocked);
    EXPECT_FALSE(env.readOnly);

    // The adminUnlocked flag set by the first step now decides the result, and the warning is not
    // repeated.
    EXPECT_EQ(access.administrationStep(), Step::OpenAdministration);
    EXPECT_EQ(ui.messages.size(), 1);
}

// An empty text that was confirmed is an answer of its own, neither a cancel nor a wrong password:
// it unlocks, but for reading only.
TEST_F(AccessControlTest, emptyPasswordConfirmed_givesReadOnly_andLaterClicksDoNothing) {
    access.setPassword(QStringLiteral("SECRET"));
    // An optional holding an empty string, unlike the nullopt of a cancelled prompt.
    typed = QString();
    EXPECT_EQ(access.administrationStep(), Step::UnlockedReadOnly);
    EXPECT_TRUE(env.adminUnlocked);
    EXPECT_TRUE(env.readOnly);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Bine ati venit!"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Nu aveti dreptul sa modificati datele!"));

    // The read-only state holds: the second click asks nothing, so prompts stays at 1, and it does
    // not reach the administration window.
    EXPECT_EQ(access.administrationStep(), Step::NothingToDo);
    EXPECT_EQ(prompts, 1);
}

// A cancel is silent: no message, and both flags stay as they were, so it must not be taken for
// the empty password.
TEST_F(AccessControlTest, cancelledPrompt_changesNothing) {
    access.setPassword(QStringLiteral("SECRET"));
    typed.reset();
    EXPECT_EQ(access.administrationStep(), Step::Cancelled);
    EXPECT_FALSE(env.adminUnlocked);
    EXPECT_FALSE(env.readOnly);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The comparison is case-sensitive: "secret" is refused where "SECRET" is stored. A refusal leaves
// no lock behind, so the next correct try unlocks fully.
TEST_F(AccessControlTest, wrongPassword_saysSo_andTheNextTryMayStillSucceed) {
    access.setPassword(QStringLiteral("SECRET"));
    typed = QStringLiteral("secret");
    EXPECT_EQ(access.administrationStep(), Step::WrongPassword);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Greseala!"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("PAROLA INCORECTA !"));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_FALSE(env.adminUnlocked);

    typed = QStringLiteral("SECRET");
    EXPECT_EQ(access.administrationStep(), Step::UnlockedFull);
    EXPECT_TRUE(env.adminUnlocked);
    EXPECT_FALSE(env.readOnly);
}

// Reads the bytes of the settings file itself rather than going through Settings, so a clear
// password anywhere in it would be found.
TEST_F(AccessControlTest, storedPasswordIsNeverInTheClear) {
    access.setPassword(QStringLiteral("PAROLA"));
    QFile f(settings.settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_FALSE(content.contains("PAROLA"));
    EXPECT_TRUE(app::password::isHashed(stored()));
}

// A settings file as an earlier version left it: code page 1250 bytes, the scrambled password.
TEST_F(AccessControlTest, legacyValue_unlocksWithTheRightPassword_andIsStoredHashedAfterwards) {
    // Letters outside ASCII make the check depend on the code page as well; the same word without
    // its diacritics has to fail below.
    const QString password = QStringLiteral("ŢARĂ");
    const QByteArray scrambled =
        QByteArray::fromHex("5252de6d8c977cac499aa950a7784850876e2a6c8337687b41959c6b6c8fc3");
    {
        // The inner block closes the file, so its bytes are on disk before the first step reads
        // them. AN stands after WIN to show that rewriting the password keeps its neighbours.
        QFile f(folder.data(QStringLiteral("Terragest.set")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[CONST]\r\nPROC=5.5\r\n[INIT]\r\nWIN=" + scrambled + "\r\nAN=2024\r\n");
    }
    typed = QStringLiteral("TARA");
    EXPECT_EQ(access.administrationStep(), Step::WrongPassword);
    EXPECT_FALSE(app::password::isHashed(stored())) << "a wrong try must not touch the value";

    // The right password is the moment of conversion: the step unlocks and replaces the old value
    // with a hash that verifies against the same text.
    typed = password;
    EXPECT_EQ(access.administrationStep(), Step::UnlockedFull);
    const QString now = stored();
    EXPECT_TRUE(app::password::isHashed(now));
    EXPECT_TRUE(app::password::verifyHashed(now, password));
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("INIT"), QStringLiteral("AN")),
              QStringLiteral("2024"));

    // The next start checks against the hashed form.
    store::Environment env2 = env;
    // The copied environment still carries the unlock from the step above; without clearing it the
    // new object would have no reason to ask for the password.
    env2.adminUnlocked = false;
    platform::ScriptedInteraction ui2;
    store::Settings settings2(env2);
    AccessControl again(env2, settings2, ui2);
    again.setPasswordPrompt([&] { return std::optional<QString>(password); });
    EXPECT_EQ(again.administrationStep(), Step::UnlockedFull);
}

// Two differing texts are an error with a beep, two equal ones change the password, and two empty
// ones ask whether to remove it, which gives the last two rows.
TEST_F(AccessControlTest, changePassword_followsTheThreeCases) {
    struct Case {
        const char* name;
        QString first, second;
        std::optional<platform::Answer> answer;
        Change expected;
        QString heading;
        platform::MessageKind kind;
        int beeps;
        bool passwordAfter;
    };
    const Case cases[] = {
        {"different texts",
         QStringLiteral("A"),
         QStringLiteral("B"),
         {},
         Change::Mismatch,
         QStringLiteral("Eroare la completare"),
         platform::MessageKind::Error,
         1,
         true},
        {"same text",
         QStringLiteral("NOUA"),
         QStringLiteral("NOUA"),
         {},
         Change::Changed,
         QStringLiteral("Confirmare"),
         platform::MessageKind::Information,
         0,
         true},
        {"both empty, Da", QString(), QString(), platform::Answer::Da, Change::Removed,
         QStringLiteral("Eroare la completare"), platform::MessageKind::Warning, 0, false},
        {"both empty, Nu", QString(), QString(), platform::Answer::Nu, Change::Kept,
         QStringLiteral("Eroare la completare"), platform::MessageKind::Warning, 0, true},
    };
    // The cases share one access object and one ui, so each round sets VECHE again and clears
    // messages and beeps; otherwise a removed password or an older message would spoil the next
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        access.setPassword(QStringLiteral("VECHE"));
        ui.messages.clear();
        ui.beeps = 0;
        // The answer has to be queued before the call, since changePassword asks its question and
        // returns the outcome in one go. Only the empty pairs have one.
        if (c.answer)
            ui.answers.enqueue(*c.answer);
        EXPECT_EQ(access.changePassword(c.first, c.second), c.expected);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].heading, c.heading);
        EXPECT_EQ(ui.messages[0].kind, c.kind);
        EXPECT_EQ(ui.beeps, c.beeps);
        // Only Da leaves no password; a mismatch and Nu both keep VECHE.
        EXPECT_EQ(access.hasPassword(), c.passwordAfter);
    }
    // After "same text" the new password is the one that unlocks.
    access.changePassword(QStringLiteral("NOUA"), QStringLiteral("NOUA"));
    // The table ended with VECHE kept by Nu, so it is the change just above that makes NOUA pass
    // and VECHE fail.
    EXPECT_TRUE(access.checkPassword(QStringLiteral("NOUA")));
    EXPECT_FALSE(access.checkPassword(QStringLiteral("VECHE")));
}

} // namespace
