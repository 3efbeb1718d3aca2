/*
 * Turns nine menu commands into workbooks. Each handler runs inside guarded, asks its selection
 * dialog first where it has one, and leaves without creating an engine if that returns false.
 * Eight of them go through makeAndShow, which owns the engine from creation to saving; the
 * payments by product use another engine and finish it themselves. The dialogs live as long as
 * this object, while the database, environment and settings are only borrowed.
 */
#include "ui/reports/paymentreportwindows.h"

#include "reports/auditreport.h"
#include "reports/blockslip.h"
#include "reports/declaration112.h"
#include "reports/lessorsummary.h"
#include "reports/parcelsummary.h"
#include "reports/paymentsummary.h"
#include "reports/productpaymentslip.h"
#include "reports/rentpaymentslip.h"
#include "reports/tarlaslip.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/files.h"
#include "ui/widgets/guard.h"

using namespace Qt::Literals::StringLiterals;

namespace ui {

namespace {

// Fills a workbook of the first engine and saves and shows it.
template <typename Fill>
void makeAndShow(platform::Interaction& ui, const store::Environment& env, Fill fill) {
    // Each report gets a fresh engine, so nothing set on it carries over to the next. If fill
    // throws, SaveAndShow is not reached.
    reports::TExportXLSModel engine(ui, env.programFolder);
    fill(engine);
    engine.SaveAndShow();
}

} // namespace

// The references must stay valid for this object's whole life, since the handlers read through
// them at each click. m_selLocalit is not listed because it is default-constructed.
PaymentReportWindows::PaymentReportWindows(store::Database& db, const store::Environment& env,
                                           const store::AdminSettings& admin,
                                           platform::Interaction& ui)
    : m_db(db)
    , m_env(env)
    , m_admin(admin)
    , m_ui(ui)
    , m_selPlati(ui)
    , m_selAn(ui)
    , m_selPlatiP(ui)
    , m_perSelect(ui) {}

void PaymentReportWindows::BorderouPlati1Click() {
    guarded(m_ui, [&] {
        if (!m_selPlati.Execute(m_db))
            return;
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            reports::BorderouPlati(e, m_db, m_env, m_selPlati.choices(), m_admin, m_ui);
        });
    });
}

void PaymentReportWindows::BorderouPlatipeproduse1Click() {
    guarded(m_ui, [&] {
        if (!m_selAn.Execute(m_db))
            return;
        const store::Environment& env = m_env;
        // The engine gets its file name through this callback, which builds a temporary name from
        // the base and extension passed in.
        reports::TExpXLSOLE engine(m_ui, [&env](const QString& base, const QString& ext) {
            return store::MakeTempFileName(env, base, ext);
        });
        reports::BorderouPlatipeproduse(engine, m_db, m_env, m_selAn.choices(),
                                        spreadsheetApplication, m_ui);
        engine.Finish(true);
    });
}

void PaymentReportWindows::Centralizatorplati1Click() {
    guarded(m_ui, [&] {
        // This is the same dialog object that BorderouPlati1Click uses, so a change to it affects
        // both reports.
        if (!m_selPlati.Execute(m_db))
            return;
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            reports::Centralizatorplati(e, m_db, m_env, m_selPlati.choices(), today());
        });
    });
}

void PaymentReportWindows::Declaratia1121Click() {
    guarded(m_ui, [&] {
        if (!m_selPlatiP.Execute(m_db, u"Declaratia 112"_s, false))
            return;
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            reports::Declaratia112(e, m_db, m_env, m_selPlatiP.choices(), m_admin, m_ui);
        });
    });
}

void PaymentReportWindows::RaportCurteadeConturi1Click() {
    guarded(m_ui, [&] {
        if (!m_perSelect.ShowWithTitle(u"Raport Curtea de Conturi"_s))
            return;
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            // The period is read only after ShowWithTitle returned true, and the commune is taken
            // from the settings now, not at construction.
            reports::RaportCurteadeConturi(e, m_db, m_env, m_admin.commune, m_perSelect.from(),
                                           m_perSelect.to());
        });
    });
}

void PaymentReportWindows::ListedupaArendasArendator1Click() {
    guarded(m_ui, [&] {
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            // No dialog comes first here. today is a replaceable function, so the day is settled
            // when the command runs, not when this object was made.
            reports::ListedupaArendasArendator(e, m_db, m_env, today(), m_ui);
        });
    });
}

void PaymentReportWindows::BorderouContracteTarlale1Click() {
    guarded(m_ui, [&] {
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            reports::BorderouContracteTarlale(e, m_db, m_env, today(), m_ui);
        });
    });
}

void PaymentReportWindows::BorderouContracteBlocurifizice1Click() {
    guarded(m_ui, [&] {
        if (!m_selLocalit.Execute(m_db))
            return;
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            reports::BorderouContracteBlocurifizice(e, m_db, m_env, m_admin.commune,
                                                    m_selLocalit.choices(), m_ui);
        });
    });
}

void PaymentReportWindows::Centralizatorpearendatori1Click() {
    guarded(m_ui, [&] {
        makeAndShow(m_ui, m_env, [&](reports::TExportXLSModel& e) {
            reports::Centralizatorpearendatori(e, m_db, m_env, today());
        });
    });
}

} // namespace ui
