// terragest-admin speaks the user's language on standard error: Romanian under a Romanian
// locale, English under any other; what it prints on standard output and its exit codes are the
// same in both, so scripts read it alike. The locale need not be installed: the choice follows
// the locale's name.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Finished {
    int code = -1;
    QString out, err;
};

Finished run(const QStringList& arguments, const QString& locale) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QLatin1String(name));
    env.insert(u"LC_ALL"_s, locale);
    QProcess p;
    p.setProcessEnvironment(env);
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
        QString english, romanian; // a part of what each prints on standard error
    };
    const Case cases[] = {
        {{}, u"usage: terragest-admin COMMAND"_s, u"folosire: terragest-admin COMMAND"_s},
        {{u"init"_s},
         u"usage: terragest-admin init FOLDER"_s,
         u"folosire: terragest-admin init FOLDER"_s},
        {{u"sql"_s, missing, u"SELECT 1"_s}, u": no such folder"_s, u": dosarul nu exista"_s},
        {{u"balance"_s, missing}, u": no such folder"_s, u": dosarul nu exista"_s},
        {{u"report"_s, u"nu-exista"_s},
         u"unknown report 'nu-exista'"_s,
         u"raport necunoscut 'nu-exista'"_s},
        {{u"report"_s, u"apia"_s, dir.path(), dir.filePath(u"a.xls"_s), u"--numbers"_s, u"x"_s},
         u"--numbers must be A-B"_s,
         u"--numbers trebuie sa fie A-B"_s},
        {{u"save"_s, missing, dir.filePath(u"s.tgs"_s)},
         u"is not a folder"_s,
         u"nu este un dosar"_s},
        {{u"check"_s, u"cnp"_s},
         u"usage: terragest-admin check"_s,
         u"folosire: terragest-admin check"_s},
        {{u"remote"_s}, u"usage: terragest-admin remote"_s, u"folosire: terragest-admin remote"_s},
        {{u"remote"_s, u"--email"_s, u"a@b.ro"_s, u"--password-file"_s, missing, u"list"_s},
         u"cannot read "_s + missing,
         u"nu pot citi "_s + missing},
        {{u"check"_s, u"cnp"_s, u"1800101221232"_s}, {}, {}},
    };
    for (const Case& c : cases) {
        const QString what = c.arguments.join(u' ');
        const Finished english = run(c.arguments, u"en_US.UTF-8"_s);
        const Finished romanian = run(c.arguments, u"ro_RO.UTF-8"_s);
        EXPECT_EQ(english.code, romanian.code) << what.toStdString();
        EXPECT_EQ(english.out, romanian.out) << what.toStdString();
        EXPECT_TRUE(english.err.contains(c.english)) << english.err.toStdString();
        EXPECT_TRUE(romanian.err.contains(c.romanian)) << romanian.err.toStdString();
        if (!c.english.isEmpty()) {
            EXPECT_NE(english.err, romanian.err) << what.toStdString();
        }
    }
    // The C locale is not Romanian either.
    EXPECT_TRUE(run({u"init"_s}, u"C"_s).err.startsWith(u"usage: "_s));
}
