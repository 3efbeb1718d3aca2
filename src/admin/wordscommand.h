#pragma once
// terragest-admin words AMOUNT: prints the amount in words as the documents write it.

#include <QStringList>

#include <ostream>

namespace admin {

int wordsCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
