#pragma once
// PaymentReportWindows: the selection dialogs of the "Rapoarte" menu's payment reports and
// contract and parcel reports, created once, and the nine menu handlers that show them and make
// the report from the choices (the reports themselves live in src/reports).

#include "ui/reports/tperselect.h"
#include "ui/reports/tselan.h"
#include "ui/reports/tsellocalit.h"
#include "ui/reports/tselplati.h"
#include "ui/reports/tselplatip.h"

#include <QDate>

#include <functional>

namespace store {
class Database;
struct AdminSettings;
struct Environment;
} // namespace store

namespace ui {

class PaymentReportWindows {
public:
    PaymentReportWindows(store::Database& db, const store::Environment& env,
                         const store::AdminSettings& admin, platform::Interaction& ui);

    void BorderouPlati1Click();
    void BorderouPlatipeproduse1Click();
    void Centralizatorplati1Click();
    void Declaratia1121Click();
    void RaportCurteadeConturi1Click();
    void ListedupaArendasArendator1Click();
    void BorderouContracteTarlale1Click();
    void BorderouContracteBlocurifizice1Click();
    void Centralizatorpearendatori1Click();

    TSelPlati& paymentSlipDialog() { return m_selPlati; }
    TSelAn& productSlipDialog() { return m_selAn; }
    TSelPlatiP& declarationDialog() { return m_selPlatiP; }
    TPerSelect& periodDialog() { return m_perSelect; }
    TSelLocalit& blockDialog() { return m_selLocalit; }
    // The day the reports count from; today unless a test sets it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Whether the payments by product drive a spreadsheet program when one is installed.
    bool spreadsheetApplication = true;

private:
    store::Database& m_db;
    const store::Environment& m_env;
    const store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    TSelPlati m_selPlati;
    TSelAn m_selAn;
    TSelPlatiP m_selPlatiP;
    TPerSelect m_perSelect;
    TSelLocalit m_selLocalit;
};

} // namespace ui
