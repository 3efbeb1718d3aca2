/*
 * Builds a plain viewing window over the Log table and fills it on demand. The constructor lays
 * out a title strip, the grid and a close button once; load runs a single query and passes the
 * result to the model behind the grid. Execute loads first, centres the window, blocks until it is
 * closed and then empties the model, so the rows are held only while the window is open.
 */
#include "ui/app/tlogview.h"

#include "sql/database.h"
#include "store/schema.h"
#include "ui/app/logmodel.h"
#include "ui/widgets/bandedheader.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

TLogView::TLogView(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("LogView"));
    setWindowTitle(QStringLiteral("Istoric modificari date"));
    setSizeGripEnabled(true);
    resize(760, 480);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* title = new QLabel(QStringLiteral("Ultimele actiuni facute in program"), top);
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1);
    title->setFont(bold);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(10, 8, 10, 8);
    topRow->addWidget(title);
    topRow->addStretch(1);

    m_model = new LogModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("SMDBGrid1"));
    m_header = new BandedHeader(LogModel::BandRole, m_grid);
    // Column widths live in the header, so this one must be in place before the setColumnWidth
    // calls below; replacing it later would lose them.
    m_grid->setHorizontalHeader(m_header);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setFixedWidth(14);
    // A width can be set only for a section that exists, which is why these calls come after
    // setModel.
    m_grid->setColumnWidth(LogModel::Data, 86);
    m_grid->setColumnWidth(LogModel::Ora, 72);
    m_grid->setColumnWidth(LogModel::Actiunea, 420);
    m_header->setStretchLastSection(true);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    auto* close = new QPushButton(QStringLiteral("&Inchide"), bottom);
    close->setObjectName(QStringLiteral("InchideB"));
    close->setMinimumSize(96, 27);
    close->setCursor(Qt::PointingHandCursor);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(10, 6, 10, 8);
    bottomRow->addStretch(1);
    bottomRow->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(top);
    column->addWidget(m_grid, 1);
    column->addWidget(bottom);
}

void TLogView::load(store::Database& db) {
    namespace f = store::schema::f;
    // %1 stands twice, so the column selected first is also the sort key. Only schema names go
    // into the text, no typed input.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %1")
            .arg(f::IDLOG, f::DATAL, f::ORA, f::ACTIUNE, f::UTILIZATOR, store::schema::Log);
    m_model->setRows(db.query(sql));
}

void TLogView::Execute(store::Database& db) {
    // A failing query leaves here, before exec, so the window does not open on an error.
    load(db);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    exec();
    // The dialog object may be opened again, and each opening reads the table afresh.
    m_model->clear();
}

} // namespace ui
