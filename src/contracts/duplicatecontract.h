#pragma once
// DuplicateContract: "Fa o dublura" of the contracts register. It asks, logs, and adds a copy of
// the current contract with a new IDCON and copies of its parcels with new IDPARC, all in one
// transaction so that a failure leaves both tables as they were. Amounts due and payments are not
// copied; the source is not touched. It never decides what the window shows beyond reselecting.

#include "contracts/contractregister.h"

namespace contracts {

class DuplicateContract {
public:
    DuplicateContract(store::Database& db, const store::Settings& settings,
                      platform::Interaction& ui);

    std::function<void(const QString&)> addLogEntry;

    // The IDCON of the new contract, now current in the register; -1 when there was nothing to
    // copy or the user declined. Database errors propagate after the tables were left unchanged.
    qint64 CopyConClick(ContractRegister& reg);

private:
    store::Database& m_db;
    const store::Settings& m_settings;
    platform::Interaction& m_ui;
};

} // namespace contracts
