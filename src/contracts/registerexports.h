#pragma once
// RegisterExports: the spreadsheet exports of the contracts register: "Export in Excel" (the
// contracts the register shows, with its filter and order), "Tabel Nominal" (one line per shown
// contract with its categories, surface and duration) and "Export parcele in Excel" (the
// current contract's parcels). They fill models through the template engine and open the
// result; they change no table.

#include "contracts/contractregister.h"
#include "reports/texportxlsmodel.h"

namespace contracts {

class RegisterExports {
public:
    // townHall: the commune name of the administration settings.
    RegisterExports(store::Database& db, const store::Environment& env, platform::Interaction& ui,
                    QString townHall);

    // Each returns the result workbook's path; empty when there was nothing to export. A model
    // that cannot be opened raises reports::ReportError and produces nothing.
    QString ExpConBClick(ContractRegister& reg);
    QString TabConBClick(ContractRegister& reg);
    QString ExpParcXLSBClick(ContractRegister& reg);

private:
    void openModel(reports::TExportXLSModel& xls, const QString& path);

    store::Database& m_db;
    const store::Environment& m_env;
    platform::Interaction& m_ui;
    QString m_townHall;
};

} // namespace contracts
