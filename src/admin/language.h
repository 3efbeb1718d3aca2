#pragma once
// The language of terragest-admin's own messages (usage lines and errors on standard error):
// Romanian, as the program speaks, under a Romanian locale; English otherwise. What it prints
// on standard output (CSV, counters, the lines of init) stays the same in every language, for
// the scripts that read it, and exit codes never change. Texts that come from the program's
// other parts are the program's own (Romanian).

#include <QString>

#include <string>
#include <string_view>

namespace admin {

// True when the user's language is Romanian (LANGUAGE, LC_ALL, LC_MESSAGES, LANG on Linux; the
// user's display language on Windows).
bool romanianUser();

// `romanian` for a Romanian user, `english` for any other.
std::string say(std::string_view english, std::string_view romanian);

// The same for texts built with QString.
QString sayText(const char* english, const char* romanian);

// "usage: " or "folosire: ".
std::string usageWord();

} // namespace admin
