#include "admin/wordscommand.h"

#include "admin/language.h"

#include "store/words.h"

namespace admin {

int wordsCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << usageWord() << "terragest-admin words AMOUNT\n";
        return 2;
    }
    out << store::AmountInWords(arguments[0]).toStdString() << '\n';
    return 0;
}

} // namespace admin
