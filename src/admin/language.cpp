/*
 * Picks between the English and the Romanian text of a message by the first of the system's
 * interface languages.
 */
#include "admin/language.h"

#include <QLocale>
#include <QStringList>

namespace admin {

bool romanianUser() {
    // Worked out on the first call and kept for the process; an empty language list gives English.
    static const bool romanian = [] {
        const QStringList languages = QLocale::system().uiLanguages();
        return !languages.isEmpty() &&
               languages.first().startsWith(QLatin1String("ro"), Qt::CaseInsensitive);
    }();
    return romanian;
}

std::string say(std::string_view english, std::string_view romanian) {
    return std::string(romanianUser() ? romanian : english);
}

QString sayText(const char* english, const char* romanian) {
    return QString::fromUtf8(romanianUser() ? romanian : english);
}

std::string usageWord() {
    return say("usage: ", "folosire: ");
}

} // namespace admin
