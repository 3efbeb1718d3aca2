// terragest-admin speaks the user's language on standard error: Romanian for a Romanian user,
// English for any other; what it prints on standard output and its exit codes are the same in
// both, so scripts read it alike. On Linux the locale variables choose the language, and the
// locale need not be installed: the choice follows the locale's name. On Windows the program
// takes the user's display language, which no process can choose for another: there the test
// checks the one language the user has (under wine, the one LC_ALL names when the test starts;
// the Windows build runs the test under an English and a Romanian one).
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Finished {
    int code = -1;
    QString out, err;
};

// A language terragest-admin can be started in, and the environment that gives it.
struct Language {
    QString name;
    QProcessEnvironment environment;
    bool romanian;
};

std::vector<Language> languagesToTry() {
#ifdef _WIN32
    const QStringList user = QLocale::system().uiLanguages();
    // The run the build sets up under a given display language says which.
    const QString meant = qEnvironmentVariable("TERRAGEST_DISPLAY_LANGUAGE");
    if (!meant.isEmpty() && !user.value(0).startsWith(meant, Qt::CaseInsensitive))
        ADD_FAILURE() << "the display language is " << user.value(0).toStdString() << ", not "
                      << meant.toStdString();
    return {{user.value(0), QProcessEnvironment::systemEnvironment(),
             user.value(0).startsWith(u"ro"_s, Qt::CaseInsensitive)}};
#else
    const auto under = [](const QString& locale) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(name));
        env.insert(u"LC_ALL"_s, locale);
        return env;
    };
    // The C locale is not Romanian either.
    return {{u"en_US.UTF-8"_s, under(u"en_US.UTF-8"_s), false},
            {u"ro_RO.UTF-8"_s, under(u"ro_RO.UTF-8"_s), true},
            {u"C"_s, under(u"C"_s), false}};
#endif
}

Finished run(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(ADMIN_FRONT), arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(AdminLanguage, messagesFollowTheLocale_outputAndExitCodesDoNot) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"lipsa"_s);
    struct Case {
        QStringList arguments;
        int code;                  // in every language
        QString out;               // the same
        QString english, romanian; // a part of what each prints on standard error
    };
    const Case cases[] = {
        {{}, 2, {}, u"usage: terragest-admin COMMAND"_s, u"folosire: terragest-admin COMMAND"_s},
        {{u"init"_s},
         2,
         {},
         u"usage: terragest-admin init FOLDER"_s,
         u"folosire: terragest-admin init FOLDER"_s},
        {{u"sql"_s, missing, u"SELECT 1"_s},
         1,
         {},
         u": no such folder"_s,
         u": dosarul nu exista"_s},
        {{u"balance"_s, missing}, 1, {}, u": no such folder"_s, u": dosarul nu exista"_s},
        {{u"report"_s, u"nu-exista"_s},
         2,
         {},
         u"unknown report 'nu-exista'"_s,
         u"raport necunoscut 'nu-exista'"_s},
        {{u"report"_s, u"apia"_s, dir.path(), dir.filePath(u"a.xls"_s), u"--numbers"_s, u"x"_s},
         2,
         {},
         u"--numbers must be A-B"_s,
         u"--numbers trebuie sa fie A-B"_s},
        {{u"save"_s, missing, dir.filePath(u"s.tgs"_s)},
         1,
         {},
         u"is not a folder"_s,
         u"nu este un dosar"_s},
        {{u"check"_s, u"cnp"_s},
         2,
         {},
         u"usage: terragest-admin check"_s,
         u"folosire: terragest-admin check"_s},
        {{u"remote"_s},
         2,
         {},
         u"usage: terragest-admin remote"_s,
         u"folosire: terragest-admin remote"_s},
        {{u"remote"_s, u"--email"_s, u"a@b.ro"_s, u"--password-file"_s, missing, u"list"_s},
         1,
         {},
         u"cannot read "_s + missing,
         u"nu pot citi "_s + missing},
        {{u"check"_s, u"cnp"_s, u"1800101221232"_s}, 0, u"valid\n"_s, {}, {}},
    };
    const std::vector<Language> languages = languagesToTry();
    for (const Case& c : cases) {
        const QString what = c.arguments.join(u' ');
        SCOPED_TRACE(what.toStdString());
        for (const Language& language : languages) {
            SCOPED_TRACE(language.name.toStdString());
            const Finished f = run(c.arguments, language.environment);
            EXPECT_EQ(f.code, c.code) << f.err.toStdString();
            EXPECT_EQ(f.out, c.out);
            EXPECT_TRUE(f.err.contains(language.romanian ? c.romanian : c.english))
                << f.err.toStdString();
            if (!c.english.isEmpty()) {
                EXPECT_FALSE(f.err.contains(language.romanian ? c.english : c.romanian))
                    << f.err.toStdString();
            }
        }
    }
}
