#pragma once
// The balance of every contract (or of one): the sums of its amounts due and payments and what
// remains, in one statement with bound values, for the administrator's scheduled jobs.

#include "sql/database.h"

#include <optional>

namespace payments {

struct ContractBalance {
    qint64 idcon = 0;
    QString nrcon;
    QString lessor;
    double due = 0;
    double paid = 0;
    double remaining = 0;
};

// Contracts in IDCON order, each with the sums over its Plati2 rows (0 when it has none).
QList<ContractBalance> contractBalances(store::Database& db,
                                        std::optional<qint64> idcon = std::nullopt);

} // namespace payments
