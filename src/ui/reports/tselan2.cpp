/*
 * Lets the user pick one of three recent years under a heading given by the caller. The
 * constructor builds the widgets once; Execute() refills the list and runs the dialog, and year()
 * reads the selection afterwards. Confirming needs no check, because the list can't be typed into
 * and has an item selected once Execute() has filled it.
 */
#include "ui/reports/tselan2.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TSelAn2::TSelAn2(QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"TSelAn2"_s);
    setWindowTitle(u"Rapoarte"_s);
    setModal(true);
    m_header = new QLabel(this);
    m_header->setObjectName(u"Header"_s);
    QFont big = m_header->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_header->setFont(big);
    m_header->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(u"Alegeti Anul"_s, this);
    m_anul = new QComboBox(this);
    m_anul->setObjectName(u"Anul"_s);
    label->setBuddy(m_anul);
    auto* memo = new QPushButton(u"&Am ales"_s, this);
    memo->setObjectName(u"MemoBut"_s);
    // Enter confirms the year already selected.
    memo->setDefault(true);
    auto* close = new QPushButton(u"&Renunt"_s, this);
    close->setObjectName(u"CloseBut"_s);
    connect(memo, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_anul, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(memo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addLayout(field);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedWidth(300);
}

bool TSelAn2::Execute(const QString& header, const QDate& today) {
    m_header->setText(header);
    m_anul->clear();
    // The bound is exclusive: for 2025 the list gets 2025, 2024 and 2023, and the loop stops at
    // 2022.
    for (int y = today.year(); y > today.year() - 3; --y)
        m_anul->addItem(QString::number(y));
    m_anul->setCurrentIndex(0);
    m_anul->setFocus();
    return exec() == QDialog::Accepted;
}

// Before the first Execute() the list is empty and this gives 0.
int TSelAn2::year() const {
    return m_anul->currentText().toInt();
}
