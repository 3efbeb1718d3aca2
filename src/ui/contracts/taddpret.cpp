/*
 * Asks for a sale price in a small modal dialog. openModal() puts the focus on the price and
 * waits, Enter in the field moves on to the continue button, and that button closes the dialog
 * only when checkSalePrice() has no objection. After a true answer the caller reads the text with
 * price().
 */
#include "ui/contracts/taddpret.h"

#include "contracts/saleoffer.h"
#include "platform/interaction.h"
#include "ui/widgets/numberfield.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TAddPret::TAddPret(platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui) {
    setObjectName(u"TAddPret"_s);
    setWindowTitle(u"Cerere si Oferta de vanzare"_s);
    setModal(true);

    auto* label = new QLabel(u"Pretul de vanzare (lei)"_s, this);
    m_pret = new QLineEdit(u"0"_s, this);
    m_pret->setObjectName(u"Pret"_s);
    ui::numeric(m_pret, 8, 2);
    // Eleven characters hold the longest price: 8 digits, the decimal sign and 2 decimals.
    m_pret->setMaxLength(11);
    m_pret->installEventFilter(this);
    label->setBuddy(m_pret);

    m_memoBut = new QPushButton(u"&Continuare"_s, this);
    m_memoBut->setObjectName(u"MemoBut"_s);
    m_closeBut = new QPushButton(u"&Renunt"_s, this);
    m_closeBut->setObjectName(u"CloseBut"_s);
    connect(m_memoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
    connect(m_closeBut, &QPushButton::clicked, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_pret, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_memoBut);
    buttons->addWidget(m_closeBut);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedWidth(340);
}

// The field keeps its last price between calls; selecting it whole lets the first key typed
// replace it.
bool TAddPret::openModal() {
    m_pret->setFocus();
    m_pret->selectAll();
    return exec() == QDialog::Accepted;
}

QString TAddPret::price() const {
    return m_pret->text();
}

void TAddPret::MemoButClick() {
    const QString problem = contracts::checkSalePrice(m_pret->text());
    // An empty text means that the price is accepted; otherwise it is the message to show at the
    // field.
    if (!problem.isEmpty()) {
        m_ui.problemHint(problem, m_pret);
        m_pret->setFocus();
        return;
    }
    accept();
}

bool TAddPret::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pret && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt names the main key Return and the one on the number pad Enter. Returning true ends
        // the event here, before it can reach the dialog and press its default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_memoBut->setFocus(); // Enter moves on, to "&Continuare"
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
