/*
 * Looks up the named check in a small table, applies it to the text and reports the outcome both
 * as a word on out and as the exit code.
 */
#include "admin/checkcommand.h"

#include "admin/language.h"

#include "store/codes.h"

namespace admin {

int checkCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    struct Check {
        const char* name;
        bool (*check)(const QString&);
    };
    static const Check checks[] = {{"cnp", store::CheckCnp},
                                   {"cf", store::CheckFiscalCode},
                                   {"email", store::CheckEmailAddress},
                                   {"phone", store::CheckPhoneNumber}};
    // A wrong number of words and an unknown check name both fall through to the usage line and 2.
    if (arguments.size() == 2)
        for (const Check& c : checks)
            if (arguments[0] == QLatin1String(c.name)) {
                const bool valid = c.check(arguments[1]);
                out << (valid ? "valid\n" : "invalid\n");
                return valid ? 0 : 1;
            }
    err << usageWord() << "terragest-admin check cnp|cf|email|phone TEXT\n";
    return 2;
}

} // namespace admin
