/*
 * Builds the dialog once in the constructor; each showing then goes through Execute(), which
 * refills the lessee list, sets the details tick and waits for the user. MemoButClick() stands
 * between the button and accept(): it rewrites both number fields, checks the result through
 * choices() and keeps the dialog open on a bad range. The caller can read choices() after
 * Execute() returned true, because the widgets keep their values once the dialog is closed.
 */
#include "ui/reports/tselarendas.h"

#include "platform/interaction.h"
#include "sql/text.h"
#include "store/schema.h"
#include "store/settings.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/fieldhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Serves both as the first list item and as the value choices() compares with, so it has to come
// through store::CleanText unchanged; otherwise it would pass for a lessee's name.
const QString AnyLessee = u"* indiferent *"_s;
}

TSelArendas::TSelArendas(platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui) {
    setObjectName(u"TSelArendas"_s);
    setWindowTitle(u"Tabel A.P.I.A."_s);
    setModal(true);
    auto* header = new QLabel(u"Alegeti Arendasul"_s, this);
    QFont big = header->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    header->setFont(big);

    m_nume2 = ui::comboField(this, "Nume2", 250);
    // Typing opens the list of the lessees that begin with what was typed.
    if (QCompleter* completer = m_nume2->completer()) {
        // Only an editable combo box has a completer, hence the test for null.
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
    }
    m_doarNrCon = new QCheckBox(u"Include doar numerele de contract de la"_s, this);
    m_doarNrCon->setObjectName(u"DoarNrCon"_s);
    m_nrCon0 = ui::numberField(this, "NrCon0", 10);
    m_nrCon1 = ui::numberField(this, "NrCon1", 10);
    m_detCon = new QCheckBox(u"Pune detalii contract la fiecare parcela"_s, this);
    m_detCon->setObjectName(u"DetCon"_s);
    m_parcApia = new QCheckBox(u"Raport dupa parcele A.P.I.A."_s, this);
    m_parcApia->setObjectName(u"ParcAPIA"_s);
    auto* memo = new QPushButton(u"&Arata Tabelul"_s, this);
    memo->setObjectName(u"MemoBut"_s);
    auto* close = new QPushButton(u"&Renunt"_s, this);
    close->setObjectName(u"CloseBut"_s);
    connect(memo, &QPushButton::clicked, this, [this] { MemoButClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* enter = new ui::EnterMovesOn(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_nume2, m_nrCon0, m_nrCon1})
        enter->watch(w);

    auto* grid = new QGridLayout;
    auto* lessee = new QLabel(u"Nume Arendas"_s, this);
    lessee->setBuddy(m_nume2);
    grid->addWidget(lessee, 0, 0);
    grid->addWidget(m_nume2, 0, 1, 1, 3);
    grid->addWidget(m_doarNrCon, 1, 0);
    grid->addWidget(m_nrCon0, 1, 1);
    grid->addWidget(new QLabel(u"pana la"_s, this), 1, 2);
    grid->addWidget(m_nrCon1, 1, 3);
    grid->addWidget(m_detCon, 2, 0, 1, 4);
    grid->addWidget(m_parcApia, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(memo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // As wide as its texts and fields need in the font it has, and no wider.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Only the lessee list and DetCon are set afresh here; the two number fields and the other two
// ticks keep what the last showing left in them.
bool TSelArendas::Execute(store::Database& db, const store::Settings& settings) {
    m_nume2->clear();
    m_nume2->addItem(AnyLessee);
    ui::FillComboDistinct(m_nume2, db, store::schema::Contract, {}, store::schema::f::NUME2);
    m_detCon->setChecked(reports::apiaDetailsSetting(settings));
    m_nume2->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    // Reached only after acceptance, so cancelling leaves the stored setting as it was.
    reports::rememberApiaDetails(settings, m_detCon->isChecked());
    return true;
}

reports::ApiaChoices TSelArendas::choices() const {
    reports::ApiaChoices c;
    // Goes by the text and not the index, since a name can also be typed. The any-lessee item
    // becomes an empty string, the same result as a text that cleans to nothing.
    const QString lessee = store::CleanText(m_nume2->currentText());
    c.lessee = lessee == AnyLessee ? QString() : lessee;
    c.numbersOnly = m_doarNrCon->isChecked();
    c.from = m_nrCon0->text().toLongLong();
    c.to = m_nrCon1->text().toLongLong();
    c.details = m_detCon->isChecked();
    c.byParcel = m_parcApia->isChecked();
    return c;
}

void TSelArendas::MemoButClick() {
    // The numbers in their plain form ("007" is 7, empty is 0).
    for (QLineEdit* e : {m_nrCon0, m_nrCon1})
        e->setText(QString::number(e->text().toLongLong()));
    // Runs after the rewriting above, so the check sees the numbers the user sees and the caller
    // will get. On failure the dialog stays open for a correction.
    if (!reports::apiaNumbersValid(choices())) {
        m_ui.message(u"Alegere contracte"_s, QString::fromLatin1(reports::ApiaNumbersMessage),
                     platform::Button::Ok, platform::MessageKind::Error);
        return;
    }
    accept();
}
