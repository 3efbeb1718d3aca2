/*
 * Shows the register window: contracts with search and actions above, the current contract's
 * parcels and the lessor's details below. The rows stay in m_reg: the grids show its models,
 * selections and title clicks are passed to it, and its two change signals bring the display and
 * the buttons up to date. Handlers of buttons, selections and search fields go through run(),
 * which wraps them in ui::guarded. The constructor builds both halves before connecting anything,
 * because buttons are looked up by name in m_buttons.
 */
#include "ui/contracts/tevidente.h"
#include "store/schema.h"

#include "ui/contracts/registergrid.h"
#include "ui/contracts/taddcon.h"
#include "ui/contracts/taddparc.h"
#include "ui/widgets/fieldhelpers.h"
#include "ui/widgets/guard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace f = store::schema::f;

using namespace Qt::Literals::StringLiterals;

namespace {

// First entry of the type list, meaning no filter on the type. Filtru() recognises it by its index
// 0, not by its text.
const QString Indiferent = u"* indiferent *"_s;

// A push button of the window; row and column place it in its panel's grid.
struct ButtonEntry {
    // Serves as the object name and as the key in m_buttons, so a renamed button must also be
    // renamed in connectButtons(), Hooks and updateButtons().
    const char* name;
    const char* caption;
    const char* hint = nullptr;
    // Read only for the contract and attachment buttons, which stand in a grid. The other tables
    // are laid out in sequence and leave both at 0.
    int row = 0;
    int column = 0;
};

// These take rows 0 to 2 of the actions grid. The status lines are placed in row 3, so a further
// row of buttons would have to move them down.
const ButtonEntry ContractButtons[] = {
    {"Button1", "Adauga Contract", nullptr, 0, 0},
    {"ModiConB", "Modifica Contract", nullptr, 0, 1},
    {"DelConB", "Sterge Contract", nullptr, 0, 2},
    {"CopyCon", "Fa o dublura", "Adauga o dublura la Contractul selectat.", 1, 0},
    {"ListConB", "Listeaza Contract", nullptr, 1, 1},
    {"TabConB", "Tabel Nominal", nullptr, 1, 2},
    {"ExpConB", "Export in Excel", nullptr, 2, 0},
    {"PlatiB", "Plati", nullptr, 2, 1},
};
// Row 1 of the status grid, to the right of the caption in column 0 and the file name in column 1.
const ButtonEntry AttachmentButtons[] = {
    {"ShowAt", "Arata", "Deschide fisierul atasat.", 1, 2},
    {"EditAt", "Adauga", "Indica un fisier de atasat.", 1, 3},
    {"DelAt", "Sterge", "Anuleaza legatura cu fisierul atasat.", 1, 4},
};
const ButtonEntry ParcelButtons[] = {
    {"AddSupB", "&Adauga Suprafata"},
    {"ModiSupB", "&Modifica Suprafata"},
    {"DelSupB", "&Sterge Suprafata"},
};
const ButtonEntry CloseButton = {"Button8", "&Inchide"};
const ButtonEntry DetailButtons[] = {
    {"ExpParcXLSB", "Export parcele in Excel"},
    {"COfB", "Cerere si oferta pentru vanzare"},
};
// The lessor's details beside the parcels: caption and field.
const std::pair<const char*, QLatin1StringView> Details[] = {
    {"Mama", f::MAMA},         {"Tata", f::TATA},          {"Adresa", f::ADRESA1},
    {"Localitatea", f::LOC1},  {"Judetul", f::JUD1},       {"C.I. Seria", f::CISERIA},
    {"C.I. Numarul", f::CINR}, {"C.I. Politia", f::CIPOL}, {"Act proprietate", f::ACTP}};
// The buttons whose action another window carries out.
const std::pair<const char*, std::function<void()> TEvidente::*> Hooks[] = {
    {"ListConB", &TEvidente::onListContract},     {"COfB", &TEvidente::onSaleOffer},
    {"PlatiB", &TEvidente::onPayments},           {"CopyCon", &TEvidente::onDuplicate},
    {"TabConB", &TEvidente::onNominalTable},      {"ExpConB", &TEvidente::onExport},
    {"ExpParcXLSB", &TEvidente::onExportParcels}, {"ShowAt", &TEvidente::onShowAttachment},
    {"EditAt", &TEvidente::onLinkAttachment},     {"DelAt", &TEvidente::onUnlinkAttachment}};

// A missing hint becomes an empty string, for which button() sets no tooltip.
QString hintOf(const ButtonEntry& e) {
    return e.hint ? QLatin1String(e.hint) : QString();
}

QFont boldFont(const QWidget* w) {
    QFont bold = w->font();
    bold.setBold(true);
    return bold;
}

} // namespace

TEvidente::TEvidente(contracts::ContractRegister& reg, TAddCon& contractEditor,
                     TAddParc& parcelEditor, platform::Interaction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_reg(reg)
    , m_contractEditor(contractEditor)
    , m_parcelEditor(parcelEditor)
    , m_ui(ui) {
    setObjectName(u"TEvidente"_s);
    setWindowTitle(u"Terragest"_s);
    resize(1260, 780); // within a 1280 x 800 screen

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"Splitter1"_s);
    splitter->addWidget(buildContractsHalf());
    splitter->addWidget(buildDetailsHalf());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);

    // The order counts: connectLists() needs both grids, and connectButtons() and updateButtons()
    // need m_buttons filled by the two halves. The last call sets the buttons before the window is
    // first shown.
    connectLists();
    connectButtons();
    updateButtons();
}

// Upper half: the contracts, the search panel, the contract actions and the attached file.
QWidget* TEvidente::buildContractsHalf() {
    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(ui::makeTitleBar(u"  Lista Contracte"_s, upper));
    m_contracts = ui::makeRegisterGrid("SMDBGrid3", m_reg.contractModel(), upper);
    upperLayout->addWidget(m_contracts, 1);

    auto* below = new QHBoxLayout;
    auto* search = new QGroupBox(u"Cautare dupa:"_s, upper);
    buildSearchPanel(search);
    below->addWidget(search, 3);

    auto* actions = new QGroupBox(upper);
    auto* ag = new QGridLayout(actions);
    for (const ButtonEntry& e : ContractButtons)
        ag->addWidget(button(e.name, QLatin1String(e.caption), actions, hintOf(e)), e.row,
                      e.column);
    auto* status = new QGridLayout;
    m_totalC = new QLabel(u"0"_s, actions);
    m_totalC->setObjectName(u"TotalC"_s);
    m_totalC->setFont(boldFont(m_totalC));
    m_fisAt = new QLabel(actions);
    m_fisAt->setObjectName(u"FisAtL"_s);
    m_fisAt->setMinimumWidth(160);
    status->addWidget(new QLabel(u"Contracte afisate:"_s, actions), 0, 0);
    status->addWidget(m_totalC, 0, 1, 1, 4);
    status->addWidget(new QLabel(u"Fisier atasat:"_s, actions), 1, 0);
    status->addWidget(m_fisAt, 1, 1);
    for (const ButtonEntry& e : AttachmentButtons)
        status->addWidget(button(e.name, QLatin1String(e.caption), actions, hintOf(e)), e.row,
                          e.column);
    status->setColumnStretch(1, 1);
    // Spans the three button columns, so that the file name can use the width below the buttons.
    ag->addLayout(status, 3, 0, 1, 3);
    below->addWidget(actions, 2);
    upperLayout->addLayout(below);
    return upper;
}

// Lower half: the parcels of the current contract and the lessor's details.
QWidget* TEvidente::buildDetailsHalf() {
    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(ui::makeTitleBar(u"  Detalii Contract"_s, lower));
    auto* lowerBody = new QHBoxLayout;
    auto* parcelsColumn = new QVBoxLayout;
    m_parcels = ui::makeRegisterGrid("SMDBGrid1", m_reg.parcelModel(), lower);
    parcelsColumn->addWidget(m_parcels, 1);
    auto* parcelButtons = new QHBoxLayout;
    for (const ButtonEntry& e : ParcelButtons)
        parcelButtons->addWidget(button(e.name, QLatin1String(e.caption), lower, hintOf(e)));
    parcelButtons->addStretch(1);
    parcelButtons->addWidget(
        button(CloseButton.name, QLatin1String(CloseButton.caption), lower, hintOf(CloseButton)));
    parcelsColumn->addLayout(parcelButtons);
    lowerBody->addLayout(parcelsColumn, 4);

    auto* side = new QGroupBox(u"Detalii Arendator"_s, lower);
    side->setObjectName(u"DetaliiArendator"_s);
    auto* sf = new QFormLayout(side);
    const QFont bold = boldFont(side);
    // Each label is kept in m_details with its field, and showCurrentContract() fills them in a
    // loop. A further detail therefore needs only an entry in Details.
    for (const auto& [label, field] : Details) {
        auto* value = new QLabel(side);
        value->setObjectName(QLatin1String(field) + u"L"_s);
        value->setMinimumWidth(190);
        value->setFont(bold);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true); // a long act of property shows whole, on several lines
        sf->addRow(QLatin1String(label), value);
        m_details.append({QLatin1String(field), value});
    }
    for (const ButtonEntry& e : DetailButtons)
        sf->addRow(button(e.name, QLatin1String(e.caption), side, hintOf(e)));
    lowerBody->addWidget(side, 1);
    lowerLayout->addLayout(lowerBody, 1);
    return lower;
}

// The two lists: selection, title clicks, double click, and the register's changes.
void TEvidente::connectLists() {
    // The connection belongs to the selection model the grid has now. Giving the grid another
    // model later would replace that selection model and silently end the connection.
    connect(m_contracts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index, as when no row is current any more, has row() -1, and the
                // register receives that value.
                run([&] { m_reg.setCurrentContractRow(current.row()); });
            });
    connect(m_parcels->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                run([&] { m_reg.setCurrentParcelRow(current.row()); });
            });
    connect(m_contracts->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // The header reports the logical column, which indexes the model's columns() even if the
        // columns are shown in another order.
        run([&] { m_reg.sortContractsBy(m_reg.contractModel()->columns().at(c).field); });
    });
    connect(m_parcels->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        run([&] { m_reg.sortParcelsBy(m_reg.parcelModel()->columns().at(c).field); });
    });
    for (const auto& [grid, change] :
         {std::pair{m_contracts, u"ModiConB"_s}, std::pair{m_parcels, u"ModiSupB"_s}}) {
        // A double click works through the grid's change button, so it follows the same enabling
        // and the same handler. The init-capture gives the lambda its own copy of the name, which
        // it needs after the loop has ended.
        connect(grid, &QTableView::doubleClicked, this, [this, change = change] {
            if (m_buttons.value(change)->isEnabled())
                m_buttons.value(change)->click();
        });
    }
    // Changes in the register come back through these two signals, so handlers that alter it need
    // not redraw the grids themselves.
    connect(&m_reg, &contracts::ContractRegister::contractsChanged, this,
            &TEvidente::showCurrentContract);
    connect(&m_reg, &contracts::ContractRegister::parcelsChanged, this,
            &TEvidente::showCurrentParcel);
}

void TEvidente::connectButtons() {
    // The register gets the editors as callables: it supplies the stored values and receives the
    // checked ones, or nothing after a cancelled edit.
    const auto editContract = [this](const QString& id, const contracts::FieldValues& loaded,
                                     const QStringList& types) {
        return m_contractEditor.edit(id, loaded, types);
    };
    const auto editParcel = [this](const QString& id, const contracts::FieldValues& loaded,
                                   const contracts::ParcelHeader& header, const QDate& from,
                                   const QDate& to) {
        return m_parcelEditor.edit(id, loaded, header, from, to);
    };
    // Connects a button by name to a handler that goes through run(). The handler is copied into
    // the connection, so the caller's temporary may end. The name must have been entered by
    // button(), or there is no button to connect.
    const auto on = [this](const char* name, std::function<void()> f) {
        connect(m_buttons.value(QLatin1String(name)), &QPushButton::clicked, this,
                [this, f] { run(f); });
    };
    // A contract added, changed or deleted can bring in or remove names and types, so these three
    // handlers reload the search lists afterwards. That also empties the search fields and filters
    // again.
    on("Button1", [this, editContract] {
        m_reg.addContract(editContract);
        ReloadFilterLists();
    });
    on("ModiConB", [this, editContract] {
        m_reg.changeContract(editContract);
        ReloadFilterLists();
    });
    on("DelConB", [this] {
        m_reg.deleteContract();
        ReloadFilterLists();
    });
    on("AddSupB", [this, editParcel] { m_reg.addParcel(editParcel); });
    on("ModiSupB", [this, editParcel] { m_reg.changeParcel(editParcel); });
    on("DelSupB", [this] { m_reg.deleteParcel(m_parcels); });
    on("Button8", [this] { close(); });
    // Only the pointer to the member is stored, and the hook itself is read at the click. A hook
    // may thus be set or changed after the window is built; an empty one does nothing.
    for (const auto& [name, hook] : Hooks)
        on(name, [this, hook = hook] {
            if (this->*hook)
                (this->*hook)();
        });
}

TEvidente::~TEvidente() {
    // The search fields lose the focus while the window's children are destroyed: no search
    // may run on the half-destroyed window.
    for (QComboBox* name : {m_nume1, m_nume2}) {
        // This has to happen in the destructor's body: the base class deletes the child widgets
        // later, when the members that Filtru() uses are already gone.
        name->lineEdit()->disconnect(this);
        name->disconnect(this); // a name field left also says it was chosen
    }
}

// Creates a button and enters it in m_buttons, where the connections and updateButtons() find it.
// Names must differ across the whole window, since a second button of the same name would replace
// the first in that map.
QPushButton* TEvidente::button(const char* name, const QString& caption, QWidget* parent,
                               const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    m_buttons.insert(QLatin1String(name), b);
    return b;
}

void TEvidente::buildSearchPanel(QWidget* panel) {
    auto* g = new QGridLayout(panel);
    // Shared set-up of the three search lists. The text rules apply only to the editable ones,
    // because a fixed list has no line edit to put them on.
    const auto combo = [panel](const char* name, int limit, bool editable) {
        auto* c = new QComboBox(panel);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        if (editable) {
            // Otherwise Enter would add the typed text to the list as an item, and the count that
            // ReloadFilterLists() compares would no longer agree.
            c->setInsertPolicy(QComboBox::NoInsert);
            ui::tableText(c->lineEdit(), limit);
            ui::capitals(c);
            ui::keepTypedText(c);
        }
        c->setMaxVisibleItems(20);
        ui::fitLongItems(c);
        return c;
    };
    m_nume1 = combo("Nume1F", 40, true);
    m_nume2 = combo("Nume2F", 250, true);
    m_tipCon = combo("TipCon", 40, false);
    m_nrCon = new QLineEdit(panel);
    m_nrCon->setObjectName(u"NrCon"_s);
    ui::numeric(m_nrCon, 12);
    m_nrCPer = new QLineEdit(panel);
    m_nrCPer->setObjectName(u"NrCPer"_s);
    ui::tableText(m_nrCPer, 12);
    ui::capitals(m_nrCPer);
    m_nrInreg = new QLineEdit(panel);
    m_nrInreg->setObjectName(u"NrInreg"_s);
    ui::numeric(m_nrInreg, 12);
    m_nrIPer = new QLineEdit(panel);
    m_nrIPer->setObjectName(u"NrIPer"_s);
    ui::tableText(m_nrIPer, 12);
    ui::capitals(m_nrIPer);
    m_doarActive = new QCheckBox(u"Afiseaza doar contractele active"_s, panel);
    m_doarActive->setObjectName(u"DoarActive"_s);
    // Set before toggled is connected below, so building the window starts no search. The register
    // opens with active contracts only.
    m_doarActive->setChecked(true);

    g->addWidget(new QLabel(u"Arendator"_s, panel), 0, 0);
    g->addWidget(m_nume1, 0, 1, 1, 3);
    g->addWidget(new QLabel(u"Arendas"_s, panel), 1, 0);
    g->addWidget(m_nume2, 1, 1, 1, 3);
    g->addWidget(new QLabel(u"Tip Contract"_s, panel), 2, 0);
    g->addWidget(m_tipCon, 2, 1, 1, 3);
    auto* contract = new QGroupBox(u"Contract"_s, panel);
    auto* cg = new QGridLayout(contract);
    cg->addWidget(new QLabel(u"Numar"_s, contract), 0, 0);
    cg->addWidget(m_nrCon, 0, 1);
    cg->addWidget(new QLabel(u" / "_s, contract), 0, 2);
    cg->addWidget(m_nrCPer, 0, 3);
    cg->addWidget(new QLabel(u"Nr.inreg."_s, contract), 0, 4);
    cg->addWidget(m_nrInreg, 0, 5);
    cg->addWidget(new QLabel(u" / "_s, contract), 0, 6);
    cg->addWidget(m_nrIPer, 0, 7);
    g->addWidget(contract, 3, 0, 1, 4);
    g->addWidget(m_doarActive, 4, 0, 1, 4);
    g->setColumnStretch(1, 1);

    // One slot serves all the search fields: Filtru() reads every one of them again, so it does
    // not matter which one changed or what its signal carries.
    const auto filter = [this] { run([this] { Filtru(); }); };
    // The names filter on what is typed (inline completion proposes the rest without it
    // counting), on a chosen item, and on the whole text once the field is left.
    for (QComboBox* name : {m_nume1, m_nume2}) {
        connect(name->lineEdit(), &QLineEdit::textEdited, this, filter);
        connect(name->lineEdit(), &QLineEdit::editingFinished, this, filter);
        connect(name, &QComboBox::activated, this, filter);
    }
    // This signal and textChanged below also fire when code changes the fields, as
    // ReloadFilterLists() does; m_filterRuns keeps those changes from each starting a search.
    connect(m_tipCon, &QComboBox::currentIndexChanged, this, filter);
    for (QLineEdit* e : {m_nrCon, m_nrCPer, m_nrInreg, m_nrIPer})
        connect(e, &QLineEdit::textChanged, this, filter);
    connect(m_doarActive, &QCheckBox::toggled, this, filter);
    auto* enter = new ui::EnterMovesOn(this);
    for (QWidget* w : {static_cast<QWidget*>(m_nume1), static_cast<QWidget*>(m_nume2),
                       static_cast<QWidget*>(m_tipCon), static_cast<QWidget*>(m_nrCon),
                       static_cast<QWidget*>(m_nrCPer), static_cast<QWidget*>(m_nrInreg),
                       static_cast<QWidget*>(m_nrIPer), static_cast<QWidget*>(m_doarActive)})
        enter->watch(w);
    enter->watch(m_nume1->lineEdit());
    enter->watch(m_nume2->lineEdit());
}

void TEvidente::run(const std::function<void()>& handler) {
    ui::guarded(m_ui, handler);
}

void TEvidente::ShowRegister() {
    // The search lists come from the loaded contracts: load first.
    m_reg.ShowRegister();
    ReloadFilterLists();
    // Fills the display directly, whether or not the two steps above made the register report a
    // change.
    showCurrentContract();
    show();
    // show() alone does not bring forward a window that is already open behind others; raising and
    // activating it does.
    raise();
    activateWindow();
}

// A hidden window skips the refresh, since ShowRegister() loads the contracts anyway when it is
// opened again.
void TEvidente::RefreshRegister() {
    if (isVisible())
        m_reg.RefreshRegister();
}

// Brings the search lists up to date, empties the text and number fields, sets the type back to
// its first entry and then filters once. The check box for active contracts keeps its state.
void TEvidente::ReloadFilterLists() {
    // A value other than 0 makes Filtru() only count and return. Emptying the fields below fires
    // their signals, and without this a search would run for each half-emptied state.
    m_filterRuns = 1;
    contracts::FilterLists lists = m_reg.filterLists();
    // A list that did not change keeps its items: refilling 20,000 names costs more than the edit.
    const auto fill = [](QComboBox* combo, QStringList& shown, QStringList items,
                         const QString& first) {
        // Equal lists are not enough, the combo box must also hold the expected number of items.
        // On a first call without any types both lists are empty, but the box has 0 items where 1
        // is expected, so the first entry is still added.
        if (items == shown && combo->count() == items.size() + (first.isEmpty() ? 0 : 1))
            return;
        combo->clear();
        if (!first.isEmpty())
            combo->addItem(first);
        combo->addItems(items);
        // Moved only after the combo box has been filled from it; the next call compares against
        // this copy.
        shown = std::move(items);
    };
    fill(m_nume1, m_shownLists.lessors, std::move(lists.lessors), {});
    // Needed in both cases: a list left as it was still holds the old search text, and a refilled
    // one can show its first item.
    m_nume1->setEditText(QString());
    fill(m_nume2, m_shownLists.lessees, std::move(lists.lessees), {});
    m_nume2->setEditText(QString());
    fill(m_tipCon, m_shownLists.types, std::move(lists.types), Indiferent);
    m_tipCon->setCurrentIndex(0);
    for (QLineEdit* e : {m_nrCon, m_nrInreg, m_nrCPer, m_nrIPer})
        e->clear();
    // Back to 0 before the call, or Filtru() would take itself for a nested call and return
    // without filtering.
    m_filterRuns = 0;
    Filtru();
}

// Collects the search fields into one filter and hands it to the register. Calls that arrive while
// a search runs do not nest; they make the running one read the fields again when it is done.
void TEvidente::Filtru() {
    // From 0 the counter goes to 1 and the search runs. Two calls arriving during m_reg.Filtru()
    // raise it to 3 and return here; runs is then 3, the counter goes back to 1 and the loop makes
    // one more round, not two.
    if (m_filterRuns++ != 0)
        return;
    int runs = 0;
    do {
        contracts::RegisterFilter f;
        f.nume1 = ui::typedText(m_nume1);
        f.nume2 = ui::typedText(m_nume2);
        // Index 0 is the entry for no filter and -1 means no selection; both give an empty type.
        f.tipCon = m_tipCon->currentIndex() > 0 ? m_tipCon->currentText() : QString();
        f.onlyActive = m_doarActive->isChecked();
        // Empty text converts to 0. Twelve digits do not fit in 32 bits, hence the long long.
        f.nrCon = m_nrCon->text().toLongLong();
        f.nrInreg = m_nrInreg->text().toLongLong();
        f.nrCPer = m_nrCPer->text();
        f.nrIPer = m_nrIPer->text();
        m_reg.Filtru(f);
        runs = m_filterRuns;
        m_filterRuns = 1;
    } while (runs > 1); // a field changed while the filter ran: once more
    m_filterRuns = 0;
}

// Redraws what depends on the current contract, reading it all from the register. The row is set
// without selection signals, so this does not come back as another setCurrentContractRow().
void TEvidente::showCurrentContract() {
    ui::showCurrentRow(m_contracts, m_reg.currentContractRow());
    m_totalC->setText(QString::number(m_reg.contractsShown()));
    m_fisAt->setText(m_reg.attachedFile());
    for (const auto& [field, label] : m_details)
        label->setText(m_reg.contract(field).toString());
    updateButtons();
}

// Leaves the totals and the lessor's details alone, as they depend on the contract; only the grid
// row and the buttons follow the parcel.
void TEvidente::showCurrentParcel() {
    ui::showCurrentRow(m_parcels, m_reg.currentParcelRow());
    updateButtons();
}

// Enables each button by what the register allows at the moment. Where another window carries out
// the action, its hook must be set too, so after setting a hook the button stays disabled until
// the next call. The close button is not handled here and stays enabled.
void TEvidente::updateButtons() {
    const contracts::RegisterButtons b = m_reg.buttons();
    const auto set = [this](const char* name, bool enabled) {
        m_buttons.value(QLatin1String(name))->setEnabled(enabled);
    };
    set("Button1", b.addContract);
    set("ModiConB", b.modifyContract);
    set("DelConB", b.deleteContract);
    set("CopyCon", b.duplicate && bool(onDuplicate));
    set("ListConB", b.listContract && bool(onListContract));
    set("TabConB", b.nominalTable && bool(onNominalTable));
    set("ExpConB", b.export_ && bool(onExport));
    set("PlatiB", b.payments && bool(onPayments));
    set("ShowAt", b.showAttachment && bool(onShowAttachment));
    set("EditAt", b.linkAttachment && bool(onLinkAttachment));
    set("DelAt", b.unlinkAttachment && bool(onUnlinkAttachment));
    set("AddSupB", b.addParcel);
    set("ModiSupB", b.modifyParcel);
    set("DelSupB", b.deleteParcel);
    set("ExpParcXLSB", b.exportParcels && bool(onExportParcels));
    set("COfB", b.saleOffer && bool(onSaleOffer));
}

// A plain window, unlike a dialog, does not close on Esc by itself. The key arrives here only if
// the widget with the focus did not use it; other keys go on to the base class.
void TEvidente::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closing hides the window without deleting it, so ShowRegister() can open it again. The optional
// onClosed runs while the window still counts as visible, because Qt hides it only after this
// handler returns.
void TEvidente::closeEvent(QCloseEvent* event) {
    event->accept();
    if (onClosed)
        onClosed();
}
