#include "ui/contracts/taddparc.h"

#include "store/schema.h"
#include "ui/app/guard.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/fieldhelpers.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace f = store::schema::f;

using namespace Qt::Literals::StringLiterals;

namespace {

void refill(QComboBox* combo, store::Database& db, const QString& field) {
    combo->clear();
    ui::FillComboDistinct(combo, db, store::schema::Parcele, {}, field);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

QLabel* captionValue(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(u"color: #1f3b73;"_s);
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
    captions->addWidget(new QLabel(u"CONTRACT Nr."_s, this), 0, 0);
    captions->addWidget(m_contractL, 0, 1);
    captions->addWidget(new QLabel(u"/"_s, this), 0, 2);
    captions->addWidget(m_dateL, 0, 3);
    captions->addWidget(new QLabel(u"Arendator"_s, this), 1, 0);
    captions->addWidget(m_lessorL, 1, 1, 1, 3);
    captions->addWidget(new QLabel(u"Arendas"_s, this), 2, 0);
    captions->addWidget(m_lesseeL, 2, 1, 1, 3);
    captions->setColumnStretch(3, 1);

    auto* ident = new QGroupBox(u"Identificarea Suprafetei"_s, this);
    auto* g = new QGridLayout(ident);
    // The fields, one line each: what they hold, their widget and rules (editorfields.h).
    // The surface comes before the usable surface: showing it also fills the usable one.
    m_act = m_fields.text(f::ACT, ident, "Act", 32, Blank);
    m_tarlaDen = m_fields.typed(f::TARLADEN, ident, "TarlaDen", 32);
    m_tarlaNr = m_fields.text(f::TARLANR, ident, "TarlaNr", 32, Blank);
    m_parcNr = m_fields.number(f::PARCNR, ident, "ParcNr", 10, 0, Zero);
    m_parcDet = m_fields.text(f::PARCDET, ident, "ParcDet", 20, Blank);
    m_supraf = m_fields.number(f::SUPRAF, ident, "Supraf", 6, 4, Zero | FieldRule::Signed);
    m_supu = m_fields.number(f::SUPU, ident, "Supu", 6, 4, Zero);
    m_blocF = m_fields.number(f::BLOCF, ident, "BlocF", 10, 0, Zero);
    m_categ = m_fields.pick(f::CATEG, ident, "Categ", 32, FieldRule::MixedCase);
    m_categ->addItems(contracts::ParcelChecks::categories());
    m_cultura = m_fields.typed(f::CULTURA, ident, "Cultura", 32);
    m_nrCad = m_fields.text(f::NRCAD, ident, "NrCad", 30, Blank);
    m_localit = m_fields.typed(f::LOCALIT, ident, "Localit", 32);
    m_siruta = m_fields.typed(f::SIRUTA, ident, "Siruta", 6);
    m_siruta->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), m_siruta));
    int r = 0;
    g->addWidget(new QLabel(u"Act de proprietate"_s, ident), r, 0);
    g->addWidget(m_act, r++, 1, 1, 3);
    g->addWidget(new QLabel(u"Denumirea tarlalei"_s, ident), r, 0);
    g->addWidget(m_tarlaDen, r++, 1, 1, 3);
    g->addWidget(new QLabel(u"Tarlaua numarul"_s, ident), r, 0);
    g->addWidget(m_tarlaNr, r++, 1);
    g->addWidget(new QLabel(u"Parcela numarul"_s, ident), r, 0);
    g->addWidget(m_parcNr, r, 1);
    g->addWidget(m_parcDet, r++, 2, 1, 2);
    g->addWidget(new QLabel(u"Suprafata - HA"_s, ident), r, 0);
    g->addWidget(m_supraf, r, 1);
    g->addWidget(new QLabel(u"Suprafata utila - HA"_s, ident), r, 2);
    g->addWidget(m_supu, r++, 3);
    g->addWidget(new QLabel(u"Bloc Fizic"_s, ident), r, 0);
    g->addWidget(m_blocF, r, 1);
    g->addWidget(new QLabel(u"Numar cadastral"_s, ident), r, 2);
    g->addWidget(m_nrCad, r++, 3);
    g->addWidget(new QLabel(u"Categoria de folosinta"_s, ident), r, 0);
    g->addWidget(m_categ, r++, 1, 1, 3);
    g->addWidget(new QLabel(u"Cultura"_s, ident), r, 0);
    g->addWidget(m_cultura, r++, 1, 1, 3);
    g->addWidget(new QLabel(u"Localitatea"_s, ident), r, 0);
    g->addWidget(m_localit, r, 1);
    g->addWidget(new QLabel(u"Cod SIRUTA"_s, ident), r, 2);
    g->addWidget(m_siruta, r++, 3);

    auto* neighbours = new QGroupBox(u"Vecini"_s, this);
    auto* ng = new QGridLayout(neighbours);
    m_vecinN = m_fields.text(f::VECINN, neighbours, "VecinN", 100, Blank);
    m_vecinE = m_fields.text(f::VECINE, neighbours, "VecinE", 100, Blank);
    m_vecinS = m_fields.text(f::VECINS, neighbours, "VecinS", 100, Blank);
    m_vecinV = m_fields.text(f::VECINV, neighbours, "VecinV", 100, Blank);
    ng->addWidget(new QLabel(u"Nord"_s, neighbours), 0, 0);
    ng->addWidget(m_vecinN, 0, 1);
    ng->addWidget(new QLabel(u"Est"_s, neighbours), 1, 0);
    ng->addWidget(m_vecinE, 1, 1);
    ng->addWidget(new QLabel(u"Sud"_s, neighbours), 2, 0);
    ng->addWidget(m_vecinS, 2, 1);
    ng->addWidget(new QLabel(u"Vest"_s, neighbours), 3, 0);
    ng->addWidget(m_vecinV, 3, 1);

    auto* apia = new QGroupBox(u"Identificare A.P.I.A."_s, this);
    auto* ag = new QGridLayout(apia);
    m_aparcNr = m_fields.number(f::APARCNR, apia, "APARCNR", 6, 0, Zero);
    m_acultNr = m_fields.pick(f::ACULTNR, apia, "ACultNr", 4);
    m_acultNr->setCompleter(nullptr);
    m_acultNr->setMaxVisibleItems(12);
    ag->addWidget(new QLabel(u"Numar parcela"_s, apia), 0, 0);
    ag->addWidget(m_aparcNr, 0, 1);
    ag->addWidget(new QLabel(u"Numar cultura"_s, apia), 0, 2);
    ag->addWidget(m_acultNr, 0, 3);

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
    for (QWidget* w : findChildren<QLineEdit*>())
        enter->watch(w);
}

void TAddParc::ClearParcelFields() {
    refill(m_tarlaDen, m_db, f::TARLADEN);
    refill(m_cultura, m_db, f::CULTURA);
    refill(m_localit, m_db, f::LOCALIT);
    refill(m_siruta, m_db, f::SIRUTA);
    refill(m_acultNr, m_db, f::ACULTNR);
    if (m_acultNr->count() > 0)
        m_acultNr->setCurrentIndex(0);
    m_fields.clear();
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

void TAddParc::SuprafChange(const QString& text) {
    m_supu->setText(text);
}

bool TAddParc::EditParcel(const QString& id, const QDate& contractDate, const QDate& expiryDate) {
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
    ClearParcelFields();
    setHeader(header);
    if (id != store::schema::NewRecordId)
        load(loaded);
    if (!EditParcel(id, contractDate, expiryDate))
        return std::nullopt;
    return m_checked;
}

void TAddParc::MemoButClick() {
    contracts::FieldValues v = values();
    const contracts::SaveResult r = m_checks.save(v, m_id, m_contractDate, m_expiryDate);
    m_fields.showCleaned(v); // the cleaned texts go back into their fields
    if (r.outcome == contracts::SaveResult::Outcome::Refused) {
        m_ui.problemHint(r.message, m_fields.widget(r.field));
        return;
    }
    if (!r.isSaved())
        return;
    m_checked = v;
    m_saved = true;
    accept();
}
