/*
 * Asks for a password in a small fixed-size modal dialog and hands the typed text back to the
 * caller without judging it. The constructor wires the button and Enter to accept and the other
 * button to reject; Execute resets the field, centres the window, waits, and turns the dialog code
 * into an optional text.
 */
#include "ui/app/tform5.h"

#include "ui/app/asteriskstyle.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

TForm5::TForm5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Autentificare"));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Introduceti parola"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(220);
    showAsterisks(m_edit);
    label->setBuddy(m_edit);

    m_verify = new QPushButton(QStringLiteral("&Verifica"), this);
    m_verify->setObjectName(QStringLiteral("VerificaB"));
    m_verify->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("&Inchide"), this);
    close->setObjectName(QStringLiteral("InchideB"));
    // Keeps this button from becoming the default when it gets the focus, so Enter stays with
    // m_verify.
    close->setAutoDefault(false);
    for (QPushButton* b : {m_verify, close}) {
        b->setMinimumSize(88, 27);
        b->setCursor(Qt::PointingHandCursor);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_verify);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon(QStringLiteral(":/models/admin_inchis.png")).pixmap(QSize(40, 40)));
    picture->setAlignment(Qt::AlignTop);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(6);
    fields->addWidget(label);
    fields->addWidget(m_edit);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(picture);
    top->addLayout(fields, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 18, 14);
    column->setSpacing(12);
    column->addLayout(top);
    column->addLayout(buttons);
    // Ties the window to its layout's size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_verify, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> TForm5::Execute() {
    m_edit->clear();
    m_edit->setFocus(Qt::OtherFocusReason);
    // The size must be settled before the move, which uses width() and height(). On an available
    // area of 1920 by 1040 at the origin the centre is (959, 519), so a 300 by 150 dialog goes to
    // (809, 444). Without a primary screen the position is left alone.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // An accepted empty field gives an empty string, which callers must keep apart from nullopt,
    // the answer for a closed prompt.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_edit->text();
}

} // namespace ui
