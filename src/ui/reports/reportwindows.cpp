/*
 * Runs three menu commands inside guarded, with dialogs that live as long as the object. The
 * filter dialog makes its reports itself, so its handler only opens it. The other two ask their
 * dialog first, stop if it returns false, and then create an engine, fill it and finish it, in
 * that order.
 */
#include "ui/reports/reportwindows.h"

#include "reports/apiatable.h"
#include "reports/statisticsreturn.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "ui/widgets/guard.h"

using namespace Qt::Literals::StringLiterals;

namespace ui {

ReportWindows::ReportWindows(store::Database& db, const store::Environment& env,
                             const store::Settings& settings, const store::AdminSettings& admin,
                             platform::Interaction& ui)
    : m_db(db)
    , m_env(env)
    , m_settings(settings)
    , m_admin(admin)
    , m_ui(ui)
    , m_filter(env, admin, ui)
    , m_agency(ui) {}

void ReportWindows::Listediverse1Click() {
    guarded(m_ui, [&] { m_filter.ShowFilterDialog(m_db); });
}

void ReportWindows::RapAPIA() {
    guarded(m_ui, [&] {
        if (!m_agency.Execute(m_db, m_settings))
            return;
        reports::TExportXLSModel engine(m_ui, m_env.programFolder);
        reports::RapAPIA(engine, m_db, m_env, m_agency.choices(), today());
        engine.SaveAndShow();
    });
}

void ReportWindows::StatisticaRaport1Click() {
    guarded(m_ui, [&] {
        if (!m_year.Execute(u"Raport Statistica"_s, today()))
            return;
        const store::Environment& env = m_env;
        // Both arguments are ignored: whatever base and extension the engine proposes, it gets the
        // name from statisticsWorkingFile.
        reports::TExpXLSOLE engine(m_ui, [&env](const QString&, const QString&) {
            return reports::statisticsWorkingFile(env);
        });
        reports::StatisticaRaport(engine, m_db, m_env, m_admin.countyName(), m_year.year());
        engine.Finish(true);
    });
}

} // namespace ui
