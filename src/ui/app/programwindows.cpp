/*
 * Holds the program's windows and their logic in one Session and connects them with callbacks, so
 * that a window reaches another through a hook set here. The administration objects belong to
 * ProgramWindows itself and exist from its constructor on; the Session is made at the first
 * showMainWindow, from the environment as it stands then. buildSession constructs it, passes on a
 * refusal of writes, lets the wire methods fill the hooks and then refreshes the main window. The
 * hooks hold references to the Session and to this object, so they are usable only while both
 * live.
 */
#include "ui/app/programwindows.h"

#include "app/importsave.h"
#include "app/tablerepair.h"
#include "contracts/attachedfile.h"
#include "contracts/contractchecks.h"
#include "contracts/contractdocument.h"
#include "contracts/contractregister.h"
#include "contracts/duplicatecontract.h"
#include "contracts/expiringcontracts.h"
#include "contracts/parcelchecks.h"
#include "contracts/registerexports.h"
#include "contracts/saleoffer.h"
#include "contracts/surfacecheck.h"
#include "contracts/surfaceslist.h"
#include "contracts/tarlamove.h"
#include "payments/paymentdocuments.h"
#include "payments/paymentsregister.h"
#include "reports/lessorstatement.h"
#include "reports/rtfreplace.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "safety/automaticsave.h"
#include "sql/database.h"
#include "store/changelog.h"
#include "store/files.h"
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
#include "ui/contracts/timportcontracte.h"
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
#include <QDir>
#include <QLineEdit>

namespace ui {

using namespace Qt::Literals::StringLiterals;

// The windows that need the data folder's tables: made once the start-up has decided where the
// data are.
struct ProgramWindows::Session {
    // Members are constructed in the order of declaration, whatever the order of the initialiser
    // list, and destroyed in reverse. The database stands first because the registers, checks and
    // report windows below take a reference to it; a member that is passed to another has to stay
    // above it.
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
    // The editors and the price dialog come before the windows that open them: registerWindow and
    // surfacesWindow both take the same parcelEditor, so there is one parcel editor for the two.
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

    // Most members get references to objects owned by ProgramWindows, not copies of its state.
    // m_session is the last member there, so the Session is destroyed before the settings and
    // administration objects it refers to. Members missing from the list, such as passwordPrompt
    // and logView, are default constructed.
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
                      // m_env is itself a reference, so `env` binds to the Environment object and
                      // does not depend on the constructor's parameter `w` after it returns.
                      return store::MakeTempFileName(env, base, extension);
                  })
        , reportWindows(db, w.m_env, w.m_settings, w.m_admin, w.m_ui)
        , paymentReportWindows(db, w.m_env, w.m_admin, w.m_ui) {}
};

// The header's order of members decides here as well: m_settings and the unlisted m_admin are
// ready before m_administration, and m_access before m_mainController, which takes it.
ProgramWindows::ProgramWindows(store::Environment& env, platform::Interaction& ui)
    : m_env(env)
    , m_ui(ui)
    , m_settings(env)
    , m_administration(env, m_settings, m_admin, ui)
    , m_access(env, m_settings, ui)
    , m_mainController(env, m_admin, ui, m_access) {
    // Set already here because loadAdministration can run before there is a Session. Keeping
    // `this` is sound since the class can be neither copied nor moved.
    m_administration.setExtractSupportFiles([this] { store::ExtractSupportFiles(m_env); });
}

// Defined here, where Session is a complete type; the unique_ptr could not delete it from the
// header, which only declares the name.
ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::loadAdministration() {
    m_administration.load();
}

void ProgramWindows::showServerPath(const QString& dataFolder) {
    m_administration.showServerPath(dataFolder);
}

// Needs m_session, so it must not be called before buildSession has assigned it. The hooks that
// lead here are set after that.
void ProgramWindows::addLogEntry(const QString& text) {
    store::AddLogEntry(m_session->db, m_settings, m_env, text);
}

// m_session is assigned before the wiring, because addLogEntry goes through it. The refresh comes
// last, when the hooks are in place.
void ProgramWindows::buildSession() {
    m_session = std::make_unique<Session>(*this);
    // A non-empty text means that writes are refused, and it is handed to the database before any
    // hook could lead to a write. With an empty text the database is left as constructed.
    if (!m_env.writesRefused.isEmpty())
        m_session->db.refuseWrites(m_env.writesRefused);
    Session& s = *m_session;
    wireAdministration(s);
    wireMainWindow(s);
    wireMenu(s);
    wireRegister(s);
    wirePayments(s);
    s.mainWindow.refresh();
}

void ProgramWindows::wireAdministration(Session& s) {
    m_access.setPasswordPrompt([&s] { return s.passwordPrompt.Execute(); });
    s.administrationWindow.guard = [this](const std::function<void()>& f) { guarded(m_ui, f); };
    // The two password fields are emptied only when the change was made; after any other result
    // the typed text stays for another try.
    s.administrationWindow.changePassword = [this, &s](const QString& a, const QString& b) {
        if (m_access.changePassword(a, b) == app::AccessControl::Change::Changed) {
            s.administrationWindow.passwordField()->clear();
            s.administrationWindow.passwordRepeatField()->clear();
        }
    };
    // This asks the event loop to end with code 0; the call itself returns, and the handler that
    // made it runs on to its end.
    s.administrationWindow.endProgram = [] { QCoreApplication::exit(0); };
    s.administrationWindow.showSettings();
}

// Fills the main window controller's hooks. They read the settings, the date and the backup folder
// when they are called, so they do not keep the values from the time of wiring.
void ProgramWindows::wireMainWindow(Session& s) {
    m_mainController.onLogEntry = [this](const QString& text) { addLogEntry(text); };
    m_mainController.onAdministration = [&s] { s.administrationWindow.openModal(); };
    m_mainController.renewalHint = [this, &s] {
        return contracts::renewalHint(s.db, m_settings, QDate::currentDate());
    };
    // While the register is open the main window is disabled.
    m_mainController.onContracte = [&s] {
        s.mainWindow.setEnabled(false);
        s.registerWindow.ShowRegister();
    };
    // The counterpart of the disabling above: without it the main window would stay disabled after
    // the register has closed.
    s.registerWindow.onClosed = [&s] { s.mainWindow.setEnabled(true); };
    m_mainController.onBackupWindow = [&s] { return s.backupWindow.ShowBackupWindow(); };
    // A chain of two windows: the file chosen for remote backup goes from the backup window to the
    // remote window, whose result is returned to the backup window. The automatic save below uses
    // the same remote window but drops the result.
    s.backupWindow.onRemoteBackup = [&s](const QString& file) {
        return s.remoteWindow.ShowRemoteBackupWindow(file);
    };
    m_mainController.onAutomaticSave = [this, &s] {
        safety::AutomaticSave(m_env, m_ui)
            .runAndSend(m_admin.backupFolder,
                        [&s](const QString& file) { s.remoteWindow.ShowRemoteBackupWindow(file); });
    };
}

// Binds each menu entry to the window or action that serves it. Entries whose work is started
// directly here run inside guarded(); the others hand over to a window of the Session.
void ProgramWindows::wireMenu(Session& s) {
    const auto log = [this](const QString& text) { addLogEntry(text); };
    app::MenuHooks& menu = m_mainController.menu;
    // A short name for the hooks below. Capturing `p` by reference refers to the Session's member,
    // not to this local name, so the hooks stay valid after the method returns.
    PaymentReportWindows& p = s.paymentReportWindows;
    menu.auditReport = [&p] { p.RaportCurteadeConturi1Click(); };
    menu.filteredLists = [&s] { s.reportWindows.Listediverse1Click(); };
    menu.surfacesList = [&s] { s.surfacesWindow.ListaSupClick(); };
    menu.parcelsByLessee = [&p] { p.ListedupaArendasArendator1Click(); };
    menu.tarlaSlip = [&p] { p.BorderouContracteTarlale1Click(); };
    menu.blockSlip = [&p] { p.BorderouContracteBlocurifizice1Click(); };
    menu.lessorSummary = [&p] { p.Centralizatorpearendatori1Click(); };
    menu.rentPaymentSlip = [&p] { p.BorderouPlati1Click(); };
    menu.productPaymentSlip = [&p] { p.BorderouPlatipeproduse1Click(); };
    menu.paymentSummary = [&p] { p.Centralizatorplati1Click(); };
    menu.agencyTable = [&s] { s.reportWindows.RapAPIA(); };
    menu.statisticsReturn = [&s] { s.reportWindows.StatisticaRaport1Click(); };
    menu.declaration112 = [&p] { p.Declaratia1121Click(); };
    menu.surfaceCheck = [this, &s] {
        guarded(m_ui, [this, &s] { contracts::SurfaceCheck(s.db, m_env, m_ui).CheckSup(); });
    };
    menu.tarlaMove = [this, &s, log] {
        guarded(m_ui, [this, &s, log] {
            // The mover lives for one click only, so its log hook is set on each new one, before
            // the action starts. `log` is captured by copy because the local variable is gone by
            // then.
            contracts::TarlaMove move(s.db, m_env, m_ui);
            move.addLogEntry = log;
            move.MutaDenActClick();
        });
    };
    menu.importContracts = [this, &s] {
        guarded(m_ui, [this, &s] {
            // The folder is worked out when the entry is chosen and copied into the window's
            // callback, so each save asked for from this window goes to the same folder. The
            // window is created anew for every import.
            const QString saves = app::importSaveFolder(m_env, m_admin);
            TImportContracte window(s.db, m_settings, m_env, m_ui, [this, saves] {
                return app::saveBeforeImport(m_env, m_ui, saves);
            });
            window.Execute();
        });
    };
    menu.suggestions = [&s] { s.suggestionsWindow.Execute(); };
    menu.changeLog = [&s] { s.logView.Execute(s.db); };
    menu.repairTables = [this] { guarded(m_ui, [this] { app::RunTableRepair(m_env, m_ui); }); };
}

// The braces fill the fields in order: extracting the support files, writing to the log, and
// today's date. The date is a function, so a document made after midnight in a long session gets
// the new day. Each hook below keeps its own copy of the result.
contracts::DocumentServices ProgramWindows::documentServices() {
    return {[this] { store::ExtractSupportFiles(m_env); },
            [this](const QString& text) { addLogEntry(text); },
            [] { return QDate::currentDate(); }};
}

// The register, its documents, its side actions and the surfaces list.
void ProgramWindows::wireRegister(Session& s) {
    const auto log = [this](const QString& text) { addLogEntry(text); };
    s.reg.addLogEntry = log;
    s.surfaces.addLogEntry = log;
    // Refreshing runs both ways: the register's logic can refresh the surfaces window, and the
    // surfaces logic the register window, without either knowing the other's window.
    s.reg.refreshSurfacesList = [&s] { s.surfacesWindow.RefreshSurfacesList(); };
    s.surfaces.refreshRegister = [&s] { s.registerWindow.RefreshRegister(); };
    // The current contract is the one row of currentContract() (row -1 when there is none).
    s.registerWindow.onListContract = [this, &s, documents = documentServices()] {
        const store::ResultSet contract = s.reg.currentContract();
        contracts::ListContract(s.rtf, m_env, contract, contract.rowCount() - 1,
                                s.reg.currentParcels(), documents);
    };
    s.registerWindow.onSaleOffer = [this, &s, documents = documentServices()] {
        // The price is asked for first; when the dialog is not accepted, nothing is read and no
        // offer is made.
        if (!s.priceDialog.openModal())
            return;
        const store::ResultSet contract = s.reg.currentContract();
        contracts::MakeSaleOffer(s.rtf, m_env, contract, contract.rowCount() - 1,
                                 s.reg.currentParcels(), s.reg.currentParcelIndex(),
                                 s.priceDialog.price(), documents);
    };
    s.registerWindow.onDuplicate = [this, &s, log] {
        // Made for each click, with the log hook set before the copy. It works on the same
        // register object as the window.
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
    // Returns a new RegisterExports at each call, so the commune is the one in the administration
    // settings at that moment. The three export hooks keep copies of this lambda, as the local one
    // ends with the method.
    const auto exports = [this, &s] {
        return contracts::RegisterExports(s.db, m_env, m_ui, m_admin.commune);
    };
    s.registerWindow.onExport = [&s, exports] { exports().ExpConBClick(s.reg); };
    s.registerWindow.onNominalTable = [&s, exports] { exports().TabConBClick(s.reg); };
    s.registerWindow.onLessorStatement = [this, &s] {
        // The statement is asked for by the CNP1 value of the current contract, and is put into
        // the shared s.xls. SaveAndShow works on that same object, so it has to come second.
        reports::FisaArendator(s.xls, s.db, m_env, m_admin.commune,
                               s.reg.contract(store::schema::f::CNP1).toString(),
                               QDate::currentDate());
        s.xls.SaveAndShow();
    };
    s.registerWindow.onExportParcels = [&s, exports] { exports().ExpParcXLSBClick(s.reg); };
}

// The payments of the register's contract, handed over as a value, and their documents.
void ProgramWindows::wirePayments(Session& s) {
    s.paymentsReg.addLogEntry = [this](const QString& text) { addLogEntry(text); };
    // The title and the values are read from the register at the click, so the payments window
    // opens for the contract that is current then.
    s.registerWindow.onPayments = [&s] {
        s.paymentsWindow.ShowForContract(
            s.reg.paymentsTitle(),
            payments::PaymentContract::fromValues(s.reg.currentContractValues()));
    };
    // The contract and rows come from the payments window as arguments and are not read again from
    // the register. This hook passes both the RTF and the dualXls objects, while the situation
    // below uses s.xls.
    s.paymentsWindow.onListDocument =
        [this, &s, documents = documentServices()](const payments::PaymentContract& c,
                                                   const store::ResultSet& rows, int row) {
            payments::ListPaymentDocument(s.rtf, s.dualXls, m_env, c, rows, row, documents);
        };
    s.paymentsWindow.onListSituation =
        [this, &s, documents = documentServices()](const payments::PaymentContract& c,
                                                   const store::ResultSet& rows) {
            payments::ListSituation(s.xls, m_env, c, rows, documents);
        };
}

// The first call builds the Session; a later one reuses it and does not wire the hooks again. The
// environment, above all its data folder, must be settled before the first call.
void ProgramWindows::showMainWindow(const QString& caption, const QString& statusPanel) {
    if (!m_session)
        buildSession();
    // The caption and the panel text are set before Show(), which does not return until the window
    // has closed.
    m_session->mainWindow.setWindowTitle(caption);
    m_session->mainWindow.setLocationText(statusPanel);
    m_session->mainWindow.Show(); // logs the start and the end, and runs the automatic save
}

} // namespace ui
