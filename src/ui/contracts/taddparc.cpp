/*
 * Builds the modal parcel editor and runs it for one parcel at a time. The constructor registers
 * the inputs with m_fields under their column names and makes the usable surface follow the
 * surface. edit() refills the lists, clears the fields, writes the contract's data into the
 * captions, loads an existing parcel and calls EditParcel() for the modal run. MemoButClick()
 * sends the values to the checks with the contract's two dates and keeps the result in m_checked,
 * which edit() returns after a successful save.
 */
#include "ui/contracts/taddparc.h"

#include "store/schema.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/fieldhelpers.h"
#include "ui/widgets/guard.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace f = store::schema::f;

using namespace Qt::Literals::StringLiterals;

namespace {

// Reloads a combo box with the distinct values the parcels hold in one column. The selection and
// text are dropped afterwards, because filling an empty combo box can make its first item current.
void refill(QComboBox* combo, store::Database& db, const QString& field) {
    combo->clear();
    ui::FillComboDistinct(combo, db, store::schema::Parcele, {}, field);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

// Makes an empty bold label for the caption area; setHeader() writes its text before each edit.
QLabel* captionValue(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Within this function f is the font and hides the namespace alias f used elsewhere for the
    // column names.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(u"color: #1f3b73;"_s);
    l->setWordWrap(true); // a 250-character lessee wraps instead of widening the window
    return l;
}

using ui::FieldRule;
constexpr ui::FieldRules Blank = FieldRule::Cleaned | FieldRule::ClearEmpty;
constexpr ui::FieldRules Zero = FieldRule::ClearZero;

} // namespace

TAddParc::TAddParc(contracts::ParcelChecks& checks, store::Database& db, platform::Interaction& ui,
                   QWidget* parent)
    : QDialog(parent)
    , m_checks(checks)
    , m_db(db)
    , m_ui(ui) {
    setObjectName(u"TAddParc"_s);
    setWindowTitle(u"Terragest"_s);
    setModal(true);

    QLabel* header = ui::editorHeading(u"Adaugare Parcela"_s, this);

    auto* captions = new QGridLayout;
    m_contractL = captionValue(this, "NrConL");
    m_dateL = captionValue(this, "DataConL");
    m_lessorL = captionValue(this, "ArendatorL");
    m_lesseeL = captionValue(this, "ArendasL");
    ui::addLabelled(captions, 0, 0, u"CONTRACT Nr."_s, m_contractL);
    ui::addLabelled(captions, 0, 2, u"/"_s, m_dateL);
    ui::addLabelled(captions, 1, 0, u"Arendator"_s, m_lessorL, 3);
    ui::addLabelled(captions, 2, 0, u"Arendas"_s, m_lesseeL, 3);
    captions->setColumnStretch(3, 1);

    auto* ident = new QGroupBox(u"Identificarea Suprafetei"_s, this);
    auto* g = new QGridLayout(ident);
    // The fields, one line each: what they hold, their widget and rules (editorfields.h).
    // The surface comes before the usable surface: showing it also fills the usable one.
    m_act = m_fields.text(f::ACT, {g, 0, 0, u"Act de proprietate"_s, 3}, "Act", 32, Blank);
    m_tarlaDen = m_fields.typed(f::TARLADEN, {g, 1, 0, u"Denumirea tarlalei"_s, 3}, "TarlaDen", 32);
    m_fields.text(f::TARLANR, {g, 2, 0, u"Tarlaua numarul"_s}, "TarlaNr", 32, Blank);
    m_fields.number(f::PARCNR, {g, 3, 0, u"Parcela numarul"_s}, "ParcNr", 10, 0, Zero);
    m_fields.text(f::PARCDET, {g, 3, 2, {}, 2}, "ParcDet", 20, Blank);
    m_supraf = m_fields.number(f::SUPRAF, {g, 4, 0, u"Suprafata - HA"_s}, "Supraf", 6, 4,
                               Zero | FieldRule::Signed);
    m_supu = m_fields.number(f::SUPU, {g, 4, 2, u"Suprafata utila - HA"_s}, "Supu", 6, 4, Zero);
    m_fields.number(f::BLOCF, {g, 5, 0, u"Bloc Fizic"_s}, "BlocF", 10, 0, Zero);
    m_categ = m_fields.pick(f::CATEG, {g, 6, 0, u"Categoria de folosinta"_s, 3}, "Categ", 32,
                            FieldRule::MixedCase);
    m_categ->addItems(contracts::ParcelChecks::categories());
    m_cultura = m_fields.typed(f::CULTURA, {g, 7, 0, u"Cultura"_s, 3}, "Cultura", 32);
    m_fields.text(f::NRCAD, {g, 5, 2, u"Numar cadastral"_s}, "NrCad", 30, Blank);
    m_localit = m_fields.typed(f::LOCALIT, {g, 8, 0, u"Localitatea"_s}, "Localit", 32);
    m_siruta = m_fields.typed(f::SIRUTA, {g, 8, 2, u"Cod SIRUTA"_s}, "Siruta", 6);
    // The code is a combo box with free text, so the limit to a number of six digits goes on its
    // inner line edit.
    ui::numeric(m_siruta->lineEdit(), 6);

    auto* neighbours = new QGroupBox(u"Vecini"_s, this);
    auto* ng = new QGridLayout(neighbours);
    m_fields.text(f::VECINN, {ng, 0, 0, u"Nord"_s}, "VecinN", 100, Blank);
    m_fields.text(f::VECINE, {ng, 1, 0, u"Est"_s}, "VecinE", 100, Blank);
    m_fields.text(f::VECINS, {ng, 2, 0, u"Sud"_s}, "VecinS", 100, Blank);
    m_fields.text(f::VECINV, {ng, 3, 0, u"Vest"_s}, "VecinV", 100, Blank);

    auto* apia = new QGroupBox(u"Identificare A.P.I.A."_s, this);
    auto* ag = new QGridLayout(apia);
    m_fields.number(f::APARCNR, {ag, 0, 0, u"Numar parcela"_s}, "APARCNR", 6, 0, Zero);
    m_acultNr = m_fields.pick(f::ACULTNR, {ag, 0, 2, u"Numar cultura"_s}, "ACultNr", 4);
    // Without a completer a typed number is not extended to a longer one from the list: 1 stays 1
    // even if 101 is among the items.
    m_acultNr->setCompleter(nullptr);
    m_acultNr->setMaxVisibleItems(12);

    // textChanged, unlike textEdited, also fires when code sets the text, so loading a parcel
    // copies its surface too. The stored usable surface survives only because it is shown after
    // the surface; swapping the two fields above would overwrite it.
    connect(m_supraf, &QLineEdit::textChanged, this, &TAddParc::SuprafChange);

    QHBoxLayout* buttons = ui::saveAndCancelButtons(this, m_ui, [this] { MemoButClick(); });

    auto* right = new QVBoxLayout;
    right->addWidget(neighbours);
    right->addWidget(apia);
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(ident, 3);
    body->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(captions);
    layout->addLayout(body);
    layout->addLayout(buttons);

    auto* enter = new ui::EnterMovesOn(this);
    // The search is recursive, so the line edits inside the editable combo boxes are watched as
    // well.
    for (QWidget* w : findChildren<QLineEdit*>())
        enter->watch(w);
}

// Runs at the start of each edit, so values saved with earlier parcels are offered for the next
// one.
void TAddParc::ClearParcelFields() {
    refill(m_tarlaDen, m_db, f::TARLADEN);
    refill(m_cultura, m_db, f::CULTURA);
    refill(m_localit, m_db, f::LOCALIT);
    refill(m_siruta, m_db, f::SIRUTA);
    refill(m_acultNr, m_db, f::ACULTNR);
    if (m_acultNr->count() > 0)
        m_acultNr->setCurrentIndex(0);
    m_fields.clear();
    // Chosen after m_fields.clear(), so that clearing cannot undo it; a new parcel opens with the
    // first entry of categories().
    m_categ->setCurrentIndex(0);
}

void TAddParc::setHeader(const contracts::ParcelHeader& h) {
    m_contractL->setText(h.contract);
    m_dateL->setText(h.date);
    m_lessorL->setText(h.lessor);
    m_lesseeL->setText(h.lessee);
}

void TAddParc::load(const contracts::FieldValues& v) {
    m_fields.show(v);
}

contracts::FieldValues TAddParc::values() const {
    return m_fields.values();
}

// Follows each change of the surface, typed or loaded, and replaces what the usable surface held:
// -1.25 gives 1.25, and an emptied surface empties it. A usable surface that differs therefore has
// to be entered after the surface.
void TAddParc::SuprafChange(const QString& text) {
    // The usable surface takes no sign: a negative surface (a correction) copies its size.
    m_supu->setText(QString(text).remove(u'-'));
}

// Keeps the id and the two dates in members, because the save button calls MemoButClick() without
// arguments while exec() runs. The fields and captions must be filled beforehand, as edit() does.
bool TAddParc::EditParcel(const QString& id, const QDate& contractDate, const QDate& expiryDate) {
    // The dialog is reused, so a cancelled edit after a saved one would otherwise still answer
    // true.
    m_saved = false;
    m_id = id;
    m_contractDate = contractDate;
    m_expiryDate = expiryDate;
    m_act->setFocus();
    exec();
    return m_saved;
}

std::optional<contracts::FieldValues> TAddParc::edit(const QString& id,
                                                     const contracts::FieldValues& loaded,
                                                     const contracts::ParcelHeader& header,
                                                     const QDate& contractDate,
                                                     const QDate& expiryDate) {
    // Clears for new and existing parcels alike, so nothing of the parcel edited before remains.
    // It has to precede load(), which writes over the cleared fields; for a new parcel the loaded
    // values are ignored.
    ClearParcelFields();
    setHeader(header);
    if (id != store::schema::NewRecordId)
        load(loaded);
    if (!EditParcel(id, contractDate, expiryDate))
        return std::nullopt;
    return m_checked;
}

// Has the values checked and closes the dialog only if takeChecked() agrees. A refusal returns
// before m_checked and m_saved are set, so the dialog stays open and edit() cannot hand out
// unchecked values.
void TAddParc::MemoButClick() {
    contracts::FieldValues v = values();
    const contracts::SaveResult r = m_checks.save(v, m_id, m_contractDate, m_expiryDate);
    if (!m_fields.takeChecked(r, v, m_ui))
        return;
    m_checked = v;
    m_saved = true;
    accept();
}
