#pragma once
// ReportWindows: the selection dialogs of the "Rapoarte" menu's lists and authority reports
// ("Liste diverse", "A.P.I.A. - Tabel Centralizator", "Statistica - Raport"), created once, and
// the menu handlers that show them and make the report from the choices.

#include "ui/reports/tfiltrare.h"
#include "ui/reports/tselan2.h"
#include "ui/reports/tselarendas.h"

#include <QDate>

#include <functional>

namespace store {
class Settings;
}

namespace ui {

class ReportWindows {
public:
    ReportWindows(store::Database& db, const store::Environment& env,
                  const store::Settings& settings, const store::AdminSettings& admin,
                  platform::Interaction& ui);

    void Listediverse1Click();
    void RapAPIA();
    void StatisticaRaport1Click();

    TFiltrare& filterDialog() { return m_filter; }
    TSelArendas& agencyDialog() { return m_agency; }
    TSelAn2& yearDialog() { return m_year; }
    // The day the reports count from; today unless a test sets it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    store::Database& m_db;
    const store::Environment& m_env;
    const store::Settings& m_settings;
    const store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    TFiltrare m_filter;
    TSelArendas m_agency;
    TSelAn2 m_year;
};

} // namespace ui
