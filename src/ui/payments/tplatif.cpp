/*
 * Lays out a modal window over a register it only borrows, and turns clicks into calls on that
 * register. The contract, the current row, the remaining balance and the button states live in the
 * register, not here. Its changed signal leads to showCurrent, which redraws from it, while a row
 * picked in the grid travels the other way through setCurrentRow. prepare loads a contract before
 * exec shows the window, and done closes the register again.
 */
#include "ui/payments/tplatif.h"

#include "ui/contracts/registergrid.h"
#include "ui/payments/tadddp.h"
#include "ui/payments/taddp.h"
#include "ui/widgets/guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TPlatiF::TPlatiF(payments::PaymentsRegister& reg, TAddDP& amountDueEditor, TAddP& paymentEditor,
                 platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_reg(reg)
    , m_amountDueEditor(amountDueEditor)
    , m_paymentEditor(paymentEditor)
    , m_ui(ui) {
    setObjectName(u"TPlatiF"_s);
    setWindowTitle(u"Evidenta Plati"_s);
    setModal(true);
    resize(1180, 560);

    m_heading = ui::makeTitleBar(QString(), this);
    m_heading->setObjectName(u"DetaliiL"_s);
    m_grid = ui::makeRegisterGrid("SMDBGrid1", m_reg.model(), this);

    auto* bottom = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so without this Enter could press any of
        // them; EditPB alone gets it back below.
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        // The object name is also the hash key. Later look-ups use the pointer from value() at
        // once, and an unknown key gives null, so the names must match.
        m_buttons.insert(QLatin1String(name), b);
        bottom->addWidget(b);
        return b;
    };
    QPushButton* add = button("AddDPB", u"Adauga"_s);
    auto* menu = new QMenu(add);
    menu->setObjectName(u"AddMenu"_s);
    QAction* addDue = menu->addAction(u"Adauga De plata"_s);
    addDue->setObjectName(u"AdaugaDeplata1"_s);
    QAction* addPayment = menu->addAction(u"Adauga Plata"_s);
    addPayment->setObjectName(u"AdaugaPlata1"_s);
    add->setMenu(menu); // drops down just below the button
    button("DelDPB", u"Sterge"_s);
    button("EditPB", u"Modifica"_s)->setAutoDefault(true); // Enter on it changes the row
    button("ListActB", u"Listeaza Act"_s);
    button("ListSitB", u"Listeaza Situatie"_s);
    bottom->addStretch(1);
    auto* restCaption = new QLabel(u"Rest de plata (lei)"_s, this);
    m_rest = new QLabel(u"0.00"_s, this);
    m_rest->setObjectName(u"Rest"_s);
    QFont bold = m_rest->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_rest->setFont(bold);
    m_rest->setMinimumWidth(110);
    m_rest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(restCaption);
    bottom->addWidget(m_rest);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    connect(addDue, &QAction::triggered, this, [this] { AdaugaDeplata1Click(); });
    connect(addPayment, &QAction::triggered, this, [this] { AdaugaPlata1Click(); });
    const std::pair<const char*, void (TPlatiF::*)()> clicks[] = {
        {"DelDPB", &TPlatiF::DelDPBClick},
        {"EditPB", &TPlatiF::EditPBClick},
        {"ListActB", &TPlatiF::ListActBClick},
        {"ListSitB", &TPlatiF::ListSitBClick}};
    // The lambda copies the member pointer because the array it comes from is gone once the
    // constructor returns.
    for (const auto& [name, handler] : clicks)
        connect(m_buttons.value(QLatin1String(name)), &QPushButton::clicked, this,
                [this, handler = handler] { (this->*handler)(); });
    // A double click does not pass through the button, so the button's state is asked here.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_buttons.value(u"EditPB"_s)->isEnabled())
            EditPBClick();
    });
    // A view gets a new selection model from setModel, so this connection lasts only while the
    // grid keeps its present one. With no current row, row() is -1.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_reg.setCurrentRow(current.row()); });
    connect(&m_reg, &payments::PaymentsRegister::changed, this, &TPlatiF::showCurrent);
    showCurrent();
}

void TPlatiF::run(const std::function<void()>& handler) {
    ui::guarded(m_ui, handler);
}

void TPlatiF::prepare(const QString& heading, const payments::PaymentContract& contract) {
    m_heading->setText(heading);
    // A damaged table is reported and the window opens empty, still usable.
    run([&] { m_reg.ShowForContract(contract); });
    // Stands outside run, so buttons and balance are refreshed from the register even when loading
    // failed.
    showCurrent();
}

void TPlatiF::ShowForContract(const QString& heading, const payments::PaymentContract& contract) {
    prepare(heading, contract);
    exec();
}

void TPlatiF::done(int result) {
    // Accepting, rejecting and closing the window all end in done, so the register is closed on
    // each path, before exec returns.
    m_reg.close();
    QDialog::done(result);
}

void TPlatiF::showCurrent() {
    const payments::PaymentButtons b = m_reg.buttons();
    m_buttons.value(u"AddDPB"_s)->setEnabled(b.add);
    m_buttons.value(u"DelDPB"_s)->setEnabled(b.remove);
    m_buttons.value(u"EditPB"_s)->setEnabled(b.change);
    // Both document buttons need a callback as well as the register's consent; a callback assigned
    // later takes effect at the next refresh.
    m_buttons.value(u"ListActB"_s)->setEnabled(b.listDocument && bool(onListDocument));
    m_buttons.value(u"ListActB"_s)->setText(b.documentCaption);
    m_buttons.value(u"ListSitB"_s)->setEnabled(b.listSituation && bool(onListSituation));
    m_rest->setText(m_reg.restText());
    const int row = m_reg.currentRow();
    // Without the block, setting the index would fire currentRowChanged and write the row back
    // into the register in mid-refresh. The view does not hear of the change either, so it is
    // scrolled explicitly.
    const QSignalBlocker block(m_grid->selectionModel());
    if (row >= 0) {
        const QModelIndex index = m_reg.model()->index(row, 0);
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_grid->scrollTo(index);
    } else {
        m_grid->selectionModel()->clear();
    }
}

void TPlatiF::AdaugaDeplata1Click() {
    run([this] {
        m_reg.addAmountDue(
            [this](const payments::PaymentContract& c) { return m_amountDueEditor.edit(c); });
    });
}

void TPlatiF::AdaugaPlata1Click() {
    run([this] {
        // EditPBClick hands over an identical callback, so only the arguments the register passes
        // tell the editor whether it adds or changes.
        m_reg.addPayment([this](bool adding, const std::optional<payments::PaymentValues>& loaded,
                                const QString& balance) {
            return m_paymentEditor.edit(adding, loaded, balance);
        });
    });
}

void TPlatiF::EditPBClick() {
    run([this] {
        m_reg.changePayment([this](bool adding,
                                   const std::optional<payments::PaymentValues>& loaded,
                                   const QString& balance) {
            return m_paymentEditor.edit(adding, loaded, balance);
        });
    });
}

void TPlatiF::DelDPBClick() {
    run([this] { m_reg.deleteCurrent(); });
}

void TPlatiF::ListActBClick() {
    run([this] {
        // Checked again at the click, because the method is public and can run without the button,
        // and calling an empty std::function throws.
        if (onListDocument && m_reg.buttons().listDocument)
            onListDocument(m_reg.contract(), m_reg.rows(), m_reg.currentRow());
    });
}

void TPlatiF::ListSitBClick() {
    run([this] {
        if (onListSituation && m_reg.buttons().listSituation)
            onListSituation(m_reg.contract(), m_reg.rows());
    });
}
