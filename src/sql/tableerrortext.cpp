/*
 * Builds one Romanian sentence from a table engine error: the file, then a phrase found by the
 * opening of the English message, then the system cause in parentheses if there is one. The phrase
 * table ties this code to the engine's wording, so a message reworded there falls back to the
 * general sentence until its entry here is changed too.
 */
#include "sql/tableerrortext.h"

#include "dbf/error.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace store {

using namespace Qt::Literals::StringLiterals;

namespace {

// One translation, in one of two shapes: a phrase starting with a colon is a statement set after
// the file name, and any other continues the sentence with the file as its subject.
struct Phrase {
    const char* english; // how the engine's message starts
    const char* romanian;
};

// What could not be done ("Fisierul X nu poate fi deschis") or what holds ("Fisierul X: ...").
// Longer openings come before shorter ones that start them.
constexpr Phrase Phrases[] = {
    {"cannot open the file", "nu poate fi deschis"},
    {"cannot create the file", "nu poate fi creat"},
    {"cannot delete the file", "nu poate fi sters"},
    {"cannot read the file", "nu poate fi citit"},
    {"read error", "nu poate fi citit"},
    {"write error", "nu poate fi scris"},
    {"cannot truncate the file", "nu poate fi scurtat"},
    {"cannot flush the file to disk", "nu poate fi scris pe disc"},
    {"cannot lock the file", "nu poate fi rezervat pentru lucru"},
    {"not a regular file", "nu este un fisier obisnuit"},
    {"the file name is not valid UTF-8", "are un nume care nu poate fi folosit"},
    {"the table is in exclusive use by another program",
     ": tabela este folosita in exclusivitate de alt program"},
    {"the table is in use by another program", ": tabela este folosita de alt program"},
    {"the table is being restructured by another program",
     ": tabela este restructurata chiar acum de alt program"},
    {"the table was restructured by another program",
     ": tabela a fost restructurata de alt program; deschideti-o din nou"},
    {"the file was truncated by another program", ": fisierul a fost scurtat de alt program"},
    {"a record was changed by another program while it was read",
     ": o inregistrare a fost schimbata de alt program chiar cand era citita; rulati din nou"},
    {"other programs kept the table locked", ": alte programe au tinut tabela ocupata"},
    {"the table is open for reading only", ": tabela este deschisa doar pentru citire"},
    {"the table is full", ": tabela este plina"},
    {"the table is encrypted", ": tabela este criptata si nu poate fi citita"},
    {"the file is too short to be a dBASE table", ": fisierul nu este o tabela dBASE"},
    {"the file is truncated", ": fisierul este incomplet"},
    {"the file is shorter than", ": fisierul este incomplet"},
    {"the backup copy is shorter than the table", ": copia de siguranta este incompleta"},
    {"damaged header", ": antetul tabelei este deteriorat"},
    {"damaged field descriptor", ": descrierea unui camp este deteriorata"},
};

// Why, in the operating system's terms.
QString cause(int error) {
    // Zero means that the system reported no error and gives an empty text, which leaves out the
    // parentheses. Codes without wording of their own keep their number, so the cause can still be
    // looked up.
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return u"accesul nu este permis"_s;
    case EROFS:
        return u"discul este doar pentru citire"_s;
    case ENOENT:
        return u"fisierul nu exista"_s;
    case ENOSPC:
        return u"discul este plin"_s;
    case EISDIR:
        return u"este un dosar"_s;
    case EMFILE:
    case ENFILE:
        return u"sunt deschise prea multe fisiere"_s;
    case EIO:
        return u"discul nu poate fi citit sau scris"_s;
    default:
        return u"eroarea de sistem %1"_s.arg(error);
    }
}

} // namespace

// For a file X, the message "cannot open the file" and the system error EACCES, the result is
// "Fisierul X nu poate fi deschis (accesul nu este permis)."
QString TableErrorText(const dbf::DbError& error) {
    const QString file = QDir::toNativeSeparators(QFile::decodeName(error.file().c_str()));
    const std::string& message = error.message();
    QString text = u"Fisierul "_s + file;
    // Only the start of the message is compared, so details the engine adds after it do not
    // prevent a match. The first match wins, which is why the order of the table matters.
    const auto known = std::find_if(std::begin(Phrases), std::end(Phrases), [&](const Phrase& p) {
        return message.rfind(p.english, 0) == 0;
    });
    if (known != std::end(Phrases)) {
        const QString phrase = QString::fromUtf8(known->romanian);
        // The colon must touch the file name, while a verb phrase needs a blank before it.
        text += phrase.startsWith(u':') ? phrase : u' ' + phrase;
    } else {
        // A fault few ever meet: the engine's own words stay, for whoever is asked to help.
        text += u": tabela nu poate fi folosita ("_s + QString::fromStdString(message) + u')';
    }
    const QString why = cause(error.systemError());
    if (!why.isEmpty())
        text += u" ("_s + why + u')';
    return text + u'.';
}

// The cast looks at the object's actual type, so an engine error caught as a plain std::exception
// still gets its translation. The reference must be to the original exception: a copy made as
// std::exception would lose the file and the system error.
std::string UserErrorText(const std::exception& error) {
    if (const auto* table = dynamic_cast<const dbf::DbError*>(&error))
        return TableErrorText(*table).toStdString();
    return error.what();
}

} // namespace store
