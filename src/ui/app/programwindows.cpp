#include "ui/app/programwindows.h"

#include "contracts/attachedfile.h"
#include "contracts/contractchecks.h"
#include "contracts/contractdocument.h"
#include "contracts/contractregister.h"
#include "contracts/duplicatecontract.h"
#include "contracts/parcelchecks.h"
#include "contracts/registerexports.h"
#include "contracts/saleoffer.h"
#include "contracts/surfacecheck.h"
#include "contracts/surfaceslist.h"
#include "contracts/tarlamove.h"
#include "payments/paymentdocuments.h"
#include "payments/paymentsregister.h"
#include "reports/rtfreplace.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "safety/automaticsave.h"
#include "sql/database.h"
#include "store/changelog.h"
#include "store/files.h"
#include "store/schema.h"
#include "store/supportfiles.h"
#include "ui/app/tform3.h"
#include "ui/app/tform4.h"
#include "ui/app/tform5.h"
#include "ui/app/tlogview.h"
#include "ui/app/tsugestii.h"
#include "ui/contracts/taddcon.h"
#include "ui/contracts/taddparc.h"
#include "ui/contracts/taddpret.h"
#include "ui/contracts/tevidente.h"
#include "ui/contracts/tlistasuprafete.h"
#include "ui/payments/tadddp.h"
#include "ui/payments/taddp.h"
#include "ui/payments/tplatif.h"
#include "ui/reports/paymentreportwindows.h"
#include "ui/reports/reportwindows.h"
#include "ui/safety/teditpassf.h"
#include "ui/safety/tform21.h"
#include "ui/safety/tnetf.h"
#include "ui/widgets/guard.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace ui {

using namespace Qt::Literals::StringLiterals;

// The windows that need the data folder's tables: made once the start-up has decided where the
// data are.
struct ProgramWindows::Session {
    store::Database db;
    TForm5 passwordPrompt;
    TForm4 administrationWindow;
    TForm3 mainWindow;
    TLogView logView;
    TForm21 backupWindow;
    TNetF remoteWindow;
    app::SuggestionSender suggestions;
    TSugestii suggestionsWindow;
    contracts::ContractRegister reg;
    contracts::ContractChecks contractChecks;
    contracts::ParcelChecks parcelChecks;
    contracts::SurfacesList surfaces;
    TAddCon contractEditor;
    TAddParc parcelEditor;
    TAddPret priceDialog;
    TEvidente registerWindow;
    TListaSuprafete surfacesWindow;
    reports::TRTFReplace rtf;
    payments::PaymentsRegister paymentsReg;
    payments::PaymentChecks paymentChecks;
    TAddDP amountDueEditor;
    TAddP paymentEditor;
    TPlatiF paymentsWindow;
    reports::TExportXLSModel xls;
    reports::TExpXLSOLE dualXls;
    ReportWindows reportWindows;
    PaymentReportWindows paymentReportWindows;

    Session(ProgramWindows& w)
        : db(w.m_env.dataFolder)
        , administrationWindow(w.m_administration, w.m_admin, w.m_ui)
        , mainWindow(w.m_mainController, w.m_ui)
        , backupWindow(w.m_env, w.m_ui)
        , remoteWindow(w.m_env, w.m_settings, w.m_admin, w.m_ui,
                       safety::RemoteSettings::read(w.m_settings))
        , suggestions(w.m_settings, w.m_admin, w.m_ui, safety::RemoteSettings::read(w.m_settings))
        , suggestionsWindow(suggestions)
        , reg(db, w.m_env, w.m_settings, w.m_ui)
        , contractChecks(db, w.m_settings, w.m_ui)
        , parcelChecks(db, w.m_ui)
        , surfaces(db, w.m_env, w.m_ui)
        , contractEditor(contractChecks, db, w.m_admin, w.m_ui)
        , parcelEditor(parcelChecks, db, w.m_ui)
        , priceDialog(w.m_ui)
        , registerWindow(reg, contractEditor, parcelEditor, w.m_ui)
        , surfacesWindow(surfaces, parcelEditor, w.m_ui)
        , rtf(w.m_ui)
        , paymentsReg(db, w.m_env, w.m_settings, w.m_ui)
        , paymentChecks(db, w.m_settings)
        , amountDueEditor(w.m_admin, w.m_settings, w.m_ui)
        , paymentEditor(paymentChecks, w.m_ui)
        , paymentsWindow(paymentsReg, amountDueEditor, paymentEditor, w.m_ui)
        , xls(w.m_ui, w.m_env.programFolder)
        , dualXls(w.m_ui,
                  [&env = w.m_env](const QString& base, const QString& extension) {
                      return store::MakeTempFileName(env, base, extension);
                  })
        , reportWindows(db, w.m_env, w.m_settings, w.m_admin, w.m_ui)
        , paymentReportWindows(db, w.m_env, w.m_admin, w.m_ui) {}
};

ProgramWindows::ProgramWindows(store::Environment& env, platform::Interaction& ui)
    : m_env(env)
    , m_ui(ui)
    , m_settings(env)
    , m_administration(env, m_settings, m_admin, ui)
    , m_access(env, m_settings, ui)
    , m_mainController(env, m_admin, ui, m_access) {
    m_administration.setExtractSupportFiles([this] { store::ExtractSupportFiles(m_env); });
}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::loadAdministration() {
    m_administration.load();
}

void ProgramWindows::showServerPath(const QString& dataFolder) {
    m_administration.showServerPath(dataFolder);
}

void ProgramWindows::addLogEntry(const QString& text) {
    store::AddLogEntry(m_session->db, m_settings, m_env, text);
}

void ProgramWindows::buildSession() {
    m_session = std::make_unique<Session>(*this);
    Session& s = *m_session;
    const auto log = [this](const QString& text) { addLogEntry(text); };

    // The administration step and window.
    m_access.setPasswordPrompt([&s] { return s.passwordPrompt.Execute(); });
    s.administrationWindow.guard = [this](const std::function<void()>& f) { guarded(m_ui, f); };
    s.administrationWindow.changePassword = [this, &s](const QString& a, const QString& b) {
        if (m_access.changePassword(a, b) == app::AccessControl::Change::Changed) {
            s.administrationWindow.passwordField()->clear();
            s.administrationWindow.passwordRepeatField()->clear();
        }
    };
    s.administrationWindow.endProgram = [] { QCoreApplication::exit(0); };
    s.administrationWindow.showSettings();

    // The main window.
    m_mainController.onLogEntry = log;
    m_mainController.onAdministration = [&s] { s.administrationWindow.openModal(); };
    // While the register is open the main window is disabled.
    m_mainController.onContracte = [&s] {
        s.mainWindow.setEnabled(false);
        s.registerWindow.ShowRegister();
    };
    s.registerWindow.onClosed = [&s] { s.mainWindow.setEnabled(true); };
    m_mainController.onBackupWindow = [&s] { return s.backupWindow.ShowBackupWindow(); };
    s.backupWindow.onRemoteBackup = [&s](const QString& file) {
        return s.remoteWindow.ShowRemoteBackupWindow(file);
    };
    m_mainController.onAutomaticSave = [this, &s] {
        safety::AutomaticSave save(m_env, m_ui);
        const safety::AutomaticSave::Result saved = save.run(m_admin.backupFolder);
        if (saved.saved && saved.sendToServer)
            s.remoteWindow.ShowRemoteBackupWindow(saved.destination);
        save.removeSaveWorkFolder(); // when the program worked inside a save file
    };
    m_mainController.setMenuAction(u"ListaSup"_s, [&s] { s.surfacesWindow.ListaSupClick(); });
    m_mainController.setMenuAction(u"Istoricmodificaridate1"_s, [&s] { s.logView.Execute(s.db); });
    m_mainController.setMenuAction(u"Condicadesugestii1"_s,
                                   [&s] { s.suggestionsWindow.Execute(); });
    m_mainController.setMenuAction(u"Listediverse1"_s,
                                   [&s] { s.reportWindows.Listediverse1Click(); });
    m_mainController.setMenuAction(u"APIARapoarte1"_s, [&s] { s.reportWindows.RapAPIA(); });
    m_mainController.setMenuAction(u"StatisticaRaport1"_s,
                                   [&s] { s.reportWindows.StatisticaRaport1Click(); });
    for (const auto& [item, handler] :
         std::initializer_list<std::pair<QString, void (PaymentReportWindows::*)()>>{
             {u"BorderouPlati1"_s, &PaymentReportWindows::BorderouPlati1Click},
             {u"BorderouPlatipeproduse1"_s, &PaymentReportWindows::BorderouPlatipeproduse1Click},
             {u"Centralizatorplati1"_s, &PaymentReportWindows::Centralizatorplati1Click},
             {u"Declaratia1121"_s, &PaymentReportWindows::Declaratia1121Click},
             {u"RaportCurteadeConturi1"_s, &PaymentReportWindows::RaportCurteadeConturi1Click},
             {u"ListedupaArendasArendator1"_s,
              &PaymentReportWindows::ListedupaArendasArendator1Click},
             {u"BorderouContracteTarlale1"_s,
              &PaymentReportWindows::BorderouContracteTarlale1Click},
             {u"BorderouContracteBlocurifizice1"_s,
              &PaymentReportWindows::BorderouContracteBlocurifizice1Click},
             {u"Centralizatorpearendatori1"_s,
              &PaymentReportWindows::Centralizatorpearendatori1Click}})
        m_mainController.setMenuAction(item, [&s, h = handler] { (s.paymentReportWindows.*h)(); });

    // The register, its documents and the surfaces list.
    s.reg.addLogEntry = log;
    s.surfaces.addLogEntry = log;
    s.reg.refreshSurfacesList = [&s] { s.surfacesWindow.RefreshSurfacesList(); };
    s.surfaces.refreshRegister = [&s] { s.registerWindow.RefreshRegister(); };
    const contracts::DocumentServices documents{[this] { store::ExtractSupportFiles(m_env); }, log,
                                                [] { return QDate::currentDate(); }};
    // The current contract is the one row of currentContract() (row -1 when there is none).
    s.registerWindow.onListContract = [this, &s, documents] {
        const store::ResultSet contract = s.reg.currentContract();
        contracts::ListContract(s.rtf, m_env, contract, contract.rowCount() - 1,
                                s.reg.currentParcels(), documents);
    };
    s.registerWindow.onSaleOffer = [this, &s, documents] {
        if (!s.priceDialog.openModal())
            return;
        const store::ResultSet contract = s.reg.currentContract();
        contracts::MakeSaleOffer(s.rtf, m_env, contract, contract.rowCount() - 1,
                                 s.reg.currentParcels(), s.reg.currentParcelIndex(),
                                 s.priceDialog.price(), documents);
    };

    // The payments of the register's contract, handed over as a value.
    s.paymentsReg.addLogEntry = log;
    s.registerWindow.onPayments = [&s] {
        s.paymentsWindow.ShowForContract(
            s.reg.paymentsTitle(),
            payments::PaymentContract::fromValues(s.reg.currentContractValues()));
    };
    s.paymentsWindow.onListDocument = [this, &s, documents](const payments::PaymentContract& c,
                                                            const store::ResultSet& rows, int row) {
        const QString docjus = rows.value(row, store::schema::f::DOCJUS).toString();
        if (payments::documentOf(docjus) == payments::PaymentDocument::DispatchNote)
            payments::ListDispatchNote(s.dualXls, m_env, c, rows, row, documents);
        else
            payments::ListDisposition(s.rtf, m_env, c, rows, row, documents);
    };
    s.paymentsWindow.onListSituation = [this, &s, documents](const payments::PaymentContract& c,
                                                             const store::ResultSet& rows) {
        payments::ListSituation(s.xls, m_env, c, rows, documents);
    };
    // The register's side actions and the two data checks of "Utilitare".
    s.registerWindow.onDuplicate = [this, &s, log] {
        contracts::DuplicateContract duplicate(s.db, m_settings, m_ui);
        duplicate.addLogEntry = log;
        duplicate.CopyConClick(s.reg);
    };
    s.registerWindow.onLinkAttachment = [this, &s] {
        contracts::AttachedFile(s.db, m_ui).EditAtClick(s.reg);
    };
    s.registerWindow.onShowAttachment = [this, &s] {
        contracts::AttachedFile(s.db, m_ui).ShowAtClick(s.reg);
    };
    s.registerWindow.onUnlinkAttachment = [this, &s] {
        contracts::AttachedFile(s.db, m_ui).DelAtClick(s.reg);
    };
    const auto exports = [this, &s] {
        return contracts::RegisterExports(s.db, m_env, m_ui, m_admin.commune);
    };
    s.registerWindow.onExport = [&s, exports] { exports().ExpConBClick(s.reg); };
    s.registerWindow.onNominalTable = [&s, exports] { exports().TabConBClick(s.reg); };
    s.registerWindow.onExportParcels = [&s, exports] { exports().ExpParcXLSBClick(s.reg); };
    m_mainController.setMenuAction(app::MainWindowController::CheckSurfaceItem, [this, &s] {
        guarded(m_ui, [this, &s] { contracts::SurfaceCheck(s.db, m_env, m_ui).CheckSup(); });
    });
    m_mainController.setMenuAction(u"MutaDenAct"_s, [this, &s, log] {
        guarded(m_ui, [this, &s, log] {
            contracts::TarlaMove move(s.db, m_env, m_ui);
            move.addLogEntry = log;
            move.MutaDenActClick();
        });
    });
    s.mainWindow.refresh();
}

void ProgramWindows::showMainWindow(const QString& caption, const QString& statusPanel) {
    if (!m_session)
        buildSession();
    m_session->mainWindow.setWindowTitle(caption);
    m_session->mainWindow.setLocationText(statusPanel);
    m_session->mainWindow.Show(); // logs the start and the end, and runs the automatic save
}

} // namespace ui
