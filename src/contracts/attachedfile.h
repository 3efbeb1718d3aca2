#pragma once
// AttachedFile: the "Fisier atasat:" link of the contracts register: choosing a file to link
// to the current contract, opening the linked file in its own program, and removing the link.
// Only the path in FISIER changes: the file itself is never copied, moved or deleted.

#include "contracts/contractregister.h"

namespace contracts {

class AttachedFile {
public:
    AttachedFile(store::Database& db, platform::Interaction& ui);

    void EditAtClick(ContractRegister& reg); // "Adauga"
    void ShowAtClick(ContractRegister& reg); // "Arata"
    void DelAtClick(ContractRegister& reg);  // "Sterge"

private:
    void setLink(ContractRegister& reg, const QString& path);

    store::Database& m_db;
    platform::Interaction& m_ui;
};

} // namespace contracts
