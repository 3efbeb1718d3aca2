/*
 * Lets the user edit a suggestion whose data live in the sender; the widgets hold a working copy.
 * Execute has the sender open, copies its fields into the widgets and blocks in exec. sendClick
 * copies the widgets back and starts the sending, and the sender's finished signal closes the
 * dialog, which lets Execute go on to the report.
 */
#include "ui/app/tsugestii.h"

#include "ui/widgets/fieldhelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// QLineEdit cuts text set by code to maxLength as well as typed text, so a remembered value longer
// than the limit appears shortened.
QLineEdit* makeField(QWidget* parent, const char* name, int maxLength, bool upperCase) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(maxLength);
    if (upperCase)
        ui::capitals(field);
    return field;
}

} // namespace

TSugestii::TSugestii(app::SuggestionSender& sender, QWidget* parent)
    : QDialog(parent)
    , m_sender(sender) {
    setObjectName(QStringLiteral("Sugestii"));
    setWindowTitle(QStringLiteral("Trimitere sugestie"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_nume = makeField(this, "nume", 60, false);
    m_comuna = makeField(this, "comuna", 60, true);
    m_telefon = makeField(this, "telefon_fax", 10, true);
    m_mail = makeField(this, "mail", 60, false);
    m_produs = new QPlainTextEdit(this);
    m_produs->setObjectName(QStringLiteral("produs"));
    m_produs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_produs->setMinimumSize(360, 140);
    form->addRow(QStringLiteral("Numele dvs."), m_nume);
    form->addRow(QStringLiteral("Localitate / Judet"), m_comuna);
    form->addRow(QStringLiteral("Telefon"), m_telefon);
    form->addRow(QString(), new QLabel(QStringLiteral("exemplu. 0722222777"), this));
    form->addRow(QStringLiteral("Email"), m_mail);
    form->addRow(QStringLiteral("Sugestia dvs."), m_produs);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* send = new QPushButton(QStringLiteral("&Trimite sugestia"), this);
    send->setObjectName(QStringLiteral("TrimiteB"));
    // Buttons in a QDialog are auto-default, so Enter in a field would press one of them; with
    // that off, Enter only moves the focus, as connected below.
    send->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Renunt"), this);
    cancel->setObjectName(QStringLiteral("RenuntB"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, [this] { sendClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal closes the window whatever the outcome was; the result is told by report() once
    // exec has returned.
    connect(&m_sender, &app::SuggestionSender::finished, this, [this] { accept(); });
    // Enter in a one-line field moves on to the next control.
    for (QLineEdit* field : {m_nume, m_comuna, m_telefon, m_mail})
        connect(field, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

void TSugestii::sendClick() {
    m_sender.nume = m_nume->text();
    m_sender.comuna = m_comuna->text();
    m_sender.telefon = m_telefon->text();
    m_sender.mail = m_mail->text();
    // An empty editor still yields a list with one empty line, not an empty list; the test at the
    // end of Execute relies on this.
    m_sender.produs = m_produs->toPlainText().split(QLatin1Char('\n'));
    const bool started = m_sender.send(m_nume, m_telefon, m_mail, m_produs);
    // The name and telephone are shown as the sender holds them after send(), even when nothing
    // was started.
    m_nume->setText(m_sender.nume);
    m_telefon->setText(m_sender.telefon);
    if (started)
        setEnabled(false); // until the answer has come
}

void TSugestii::Execute() {
    m_sender.open();
    m_nume->setText(m_sender.nume);
    m_comuna->setText(m_sender.comuna);
    m_telefon->setText(m_sender.telefon);
    m_mail->setText(m_sender.mail);
    // Undoes the lock left by an earlier sending; it must come before setFocus, which a disabled
    // field ignores.
    setEnabled(true);
    m_nume->setFocus();
    exec();
    // Taken before report(), so the test below does not depend on what report() does to the
    // sender's state.
    const bool attempted = m_sender.attempted();
    m_sender.report();
    if (attempted && m_sender.produs.isEmpty())
        m_produs->clear();
}

} // namespace ui
