// What a user reads when the table engine fails: Romanian, the file named, and the operating
// system's reason when there is one.
#include "sql/tableerrortext.h"

#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

// Compares the text made from engine errors, some built by hand and one from a real failed open,
// with the exact sentence expected. The file comes first, then a phrase for what went wrong, and
// for an error with a system number the reason in brackets; number 0 means there is no such
// reason. UserErrorText takes a std::exception and must give the same sentence as TableErrorText
// when that exception is a dbf::DbError.
TEST(TableErrorText, namesTheFileInRomanian) {
    struct Case {
        const char* message;
        int error;
        QString expected; // after "Fisierul /d/Contract.DBF"
    };
    const Case cases[] = {
        {"cannot open the file: Operation not permitted", EPERM,
         u" nu poate fi deschis (accesul nu este permis)."_s},
        {"cannot create the file: No space left on device", ENOSPC,
         u" nu poate fi creat (discul este plin)."_s},
        {"write error: Read-only file system", EROFS,
         u" nu poate fi scris (discul este doar pentru citire)."_s},
        {"the table is in exclusive use by another program", 0,
         u": tabela este folosita in exclusivitate de alt program."_s},
        {"the table is in use by another program; it cannot be opened exclusively", 0,
         u": tabela este folosita de alt program."_s},
        {"damaged header: record length 0", 0, u": antetul tabelei este deteriorat."_s},
        // A fault without a Romanian phrase keeps the engine's words, for whoever helps.
        {"field NUME holds \"x\"", 0, u": tabela nu poate fi folosita (field NUME holds \"x\")."_s},
        {"cannot lock the file: Unknown error 9999", 9999,
         u" nu poate fi rezervat pentru lucru (eroarea de sistem 9999)."_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::TableErrorText(dbf::DbError("/d/Contract.DBF", c.message, c.error)),
                  u"Fisierul "_s + QDir::toNativeSeparators(u"/d/Contract.DBF"_s) + c.expected)
            << c.message;
}

TEST(TableErrorText, aRealFailureOfTheEngine) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"Lipsa.dbf"_s);
    try {
        dbf::Table table(QFile::encodeName(missing).toStdString(), dbf::OpenMode::Read);
        FAIL() << "a missing table opened";
    } catch (const dbf::DbError& e) {
        EXPECT_EQ(e.systemError(), ENOENT);
        EXPECT_EQ(store::TableErrorText(e), u"Fisierul "_s + QDir::toNativeSeparators(missing) +
                                                u" nu poate fi deschis (fisierul nu exista)."_s);
        // The reference has the base type, so UserErrorText has to find the DbError through the
        // object's dynamic type to give the Romanian sentence.
        const std::exception& plain = e;
        EXPECT_EQ(QString::fromStdString(store::UserErrorText(plain)), store::TableErrorText(e));
    }
    // An exception from elsewhere passes through with its own text unchanged.
    const std::runtime_error other("Alt mesaj");
    EXPECT_EQ(store::UserErrorText(other), "Alt mesaj");
}
