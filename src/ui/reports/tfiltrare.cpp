/*
 * Builds a dialog from the table in reports::filterConditions() and makes filtered lists from what
 * is chosen in it. The constructor turns conditions into rows and files their widgets by field in
 * m_lists or m_ranges; fillLists and choices walk the same table and find the widgets again by
 * that field. fillLists must run before CreazaRaport, because it also stores the database pointer
 * the report needs.
 */
#include "ui/reports/tfiltrare.h"

#include "platform/interaction.h"
#include "reports/filteredlist.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/schema.h"
#include "ui/widgets/fieldhelpers.h"
#include "ui/widgets/guard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using reports::FilterCondition;
using reports::FilterTest;
using reports::RangeKind;

namespace {

// The payment kind sits beside "Valoare", the range it also narrows.
bool shownBesideItsRange(const FilterCondition& c) {
    // A condition is a companion when another one names its field in `with`. This relies on c
    // having a field, as an empty one would match those without a companion.
    for (const FilterCondition& other : reports::filterConditions())
        if (other.with == c.field)
            return true;
    return false;
}

// Derives the second radio button's object name from the first: "XIndif" gives "XInterval". A name
// without "Indif" comes back unchanged.
QString intervalName(QLatin1StringView indifferent) {
    QString name = indifferent;
    return name.replace(u"Indif"_s, u"Interval"_s);
}

} // namespace

TFiltrare::TFiltrare(const store::Environment& env, const store::AdminSettings& admin,
                     platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_admin(admin)
    , m_ui(ui) {
    setObjectName(u"TFiltrare"_s);
    setWindowTitle(u"Rapoarte Diverse - Alegere conditii"_s);
    setModal(true);

    m_baza = new QComboBox(this);
    m_baza->setObjectName(u"Baza"_s);
    // The order counts: kind() reads index 1 as Surfaces.
    m_baza->addItems({u"CONTRACTE"_s, u"SUPRAFETE"_s});
    auto* bazaLabel = new QLabel(u"RAPORTARE PE"_s, this);
    bazaLabel->setBuddy(m_baza);

    auto* contractBox = new QGroupBox(u"Conditii contract"_s, this);
    auto* contractRows = new QVBoxLayout(contractBox);
    m_suprPan = new QFrame(this);
    m_suprPan->setObjectName(u"SuprPan"_s);
    m_suprPan->setFrameShape(QFrame::StyledPanel);
    auto* parcelRows = new QVBoxLayout(m_suprPan);
    parcelRows->addWidget(new QLabel(u"Conditii suprafete"_s, m_suprPan));
    for (const FilterCondition& c : reports::filterConditions()) {
        // conditionRow already puts a companion into its range's row; a row of its own would file
        // a second list under the same field.
        if (shownBesideItsRange(c))
            continue;
        QWidget* parentBox = c.parcel ? static_cast<QWidget*>(m_suprPan) : contractBox;
        (c.parcel ? parcelRows : contractRows)->addWidget(conditionRow(c, parentBox));
    }
    contractRows->addStretch(1);
    parcelRows->addStretch(1);

    auto* memo = new QPushButton(u"&Creaza Raport"_s, this);
    memo->setObjectName(u"MemoBut"_s);
    auto* createMenu = new QMenu(memo);
    auto* modelList = new QPushButton(u"&Model de listare"_s, this);
    modelList->setObjectName(u"ModelListB"_s);
    auto* modelMenu = new QMenu(modelList);
    // The number m is captured by value, so each action keeps its own, while kind() is asked only
    // when the action is triggered.
    for (int m = 1; m <= 3; ++m) {
        QAction* create = createMenu->addAction(u"Dupa Modelul %1"_s.arg(m));
        create->setObjectName(u"DupaModelul%1"_s.arg(m));
        connect(create, &QAction::triggered, this, [this, m] { CreazaRaport(m); });
        QMenu* model = modelMenu->addMenu(u"Modelul %1"_s.arg(m));
        model->setObjectName(u"Modelul%1"_s.arg(m));
        QAction* show = model->addAction(u"Aranjare model"_s);
        show->setObjectName(u"ArataModel%1"_s.arg(m));
        connect(show, &QAction::triggered, this, [this, m] {
            ui::guarded(m_ui, [&] { reports::ArataModel(m_env, kind(), m, m_ui); });
        });
        QAction* restore = model->addAction(u"Refa modelul initial"_s);
        restore->setObjectName(u"Refamodel%1"_s.arg(m));
        connect(restore, &QAction::triggered, this, [this, m] {
            ui::guarded(m_ui, [&] { reports::Refamodel(m_env, kind(), m, m_ui); });
        });
    }
    memo->setMenu(createMenu);
    modelList->setMenu(modelMenu);
    auto* close = new QPushButton(u"&Renunt"_s, this);
    close->setObjectName(u"CloseBut"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_baza, &QComboBox::currentIndexChanged, this,
            [this] { m_suprPan->setVisible(kind() == reports::ListKind::Surfaces); });
    // Needed because the items were added before the connection was made, so the first index
    // change went unheard. Index 0 is contracts, hence hidden.
    m_suprPan->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(bazaLabel);
    top->addWidget(m_baza);
    top->addStretch(1);
    auto* panels = new QHBoxLayout;
    panels->addWidget(contractBox, 1);
    panels->addWidget(m_suprPan, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(memo);
    buttons->addWidget(modelList);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(panels, 1);
    layout->addLayout(buttons);

    auto* enter = new ui::EnterMovesOn(this);
    for (QComboBox* list : std::as_const(m_lists))
        enter->watch(list);
    for (const Range& r : std::as_const(m_ranges)) {
        enter->watch(r.from);
        enter->watch(r.to);
    }
}

// Makes one condition's row and files its widgets under the condition's field: a single list for a
// value, or two radio buttons and two edits for a range, plus the companion's list if there is
// one.
QWidget* TFiltrare::conditionRow(const FilterCondition& c, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString(c.caption), row);
    label->setMinimumWidth(150);
    line->addWidget(label);
    if (c.test != FilterTest::Range) {
        auto* list = new QComboBox(row);
        list->setObjectName(QString(c.control));
        list->setMinimumContentsLength(18);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        label->setBuddy(list);
        line->addWidget(list, 1);
        m_lists.insert(QString(c.field), list);
        return row;
    }
    Range r;
    r.indifferent = new QRadioButton(u"Indiferent"_s, row);
    r.indifferent->setObjectName(QString(c.indifferent));
    // Radio buttons exclude each other among siblings of one parent. Since each row is its own
    // widget, choosing here leaves the other ranges alone.
    r.indifferent->setChecked(true);
    r.interval = new QRadioButton(u"In intervalul"_s, row);
    r.interval->setObjectName(intervalName(c.indifferent));
    const auto edit = [&](QLatin1StringView name) -> QWidget* {
        // The named array keeps the characters alive while constData() is in use below.
        const QByteArray n = QString(name).toLatin1();
        if (c.range == RangeKind::Date)
            return ui::dateField(row, n.constData());
        // A condition that gives no digit count (0) gets 12.
        QLineEdit* e = ui::numberField(row, n.constData(), c.digits ? c.digits : 12, c.decimals);
        e->setText(u"0"_s);
        e->setMinimumWidth(90);
        return e;
    };
    r.from = edit(c.control);
    r.to = edit(c.toControl);
    line->addWidget(r.indifferent);
    line->addWidget(r.interval);
    line->addWidget(r.from, 1);
    line->addWidget(new QLabel(u"-"_s, row));
    line->addWidget(r.to, 1);
    if (!c.with.isEmpty()) {
        // c.with must name a condition in the table, because the pointer is used straight away.
        // The list is filed under the companion's field, so fillLists and choices treat it like a
        // list with its own row.
        const FilterCondition* with = reports::filterCondition(c.with);
        auto* list = new QComboBox(row);
        list->setObjectName(QString(with->control));
        line->addWidget(list);
        m_lists.insert(QString(with->field), list);
    }
    m_ranges.insert(QString(c.field), r);
    return row;
}

void TFiltrare::fillLists(store::Database& db) {
    // Kept for CreazaRaport, which runs later from the menu, so db must outlive the use of this
    // dialog.
    m_db = &db;
    // The 8 has to equal the number of entries in stepAfter.
    m_ui.showProgress(u"Incarcare liste..."_s, 8);
    // The bar steps after the lists that take longest to fill, eight in all.
    namespace f = store::schema::f;
    static const QList<QLatin1StringView> stepAfter{f::NUME1, f::CNP1,    f::NUME2,   f::CNP2,
                                                    f::ACT,   f::TARLANR, f::ACULTNR, f::CULTURA};
    for (const FilterCondition& c : reports::filterConditions()) {
        // Ranges have no entry in m_lists, so value() gives null and they are passed over.
        QComboBox* list = m_lists.value(QString(c.field));
        if (!list)
            continue;
        list->clear();
        list->addItems(reports::filterListItems(db, c));
        // Refilling drops the earlier pick. The first item stands for no condition in choices, and
        // so does the -1 of an empty list.
        list->setCurrentIndex(0);
        if (stepAfter.contains(c.field))
            m_ui.stepProgress();
    }
    m_ui.hideProgress();
}

void TFiltrare::ShowFilterDialog(store::Database& db) {
    fillLists(db);
    exec();
}

reports::ListKind TFiltrare::kind() const {
    return m_baza->currentIndex() == 1 ? reports::ListKind::Surfaces : reports::ListKind::Contracts;
}

QVariant TFiltrare::rangeValue(const FilterCondition& c, QWidget* edit) const {
    // The casts rely on conditionRow, which makes a date field for Date and a number field
    // otherwise. Empty or unreadable text becomes 0.
    if (c.range == RangeKind::Date)
        return static_cast<QDateEdit*>(edit)->date();
    const QString text = static_cast<QLineEdit*>(edit)->text();
    if (c.range == RangeKind::Integer)
        return text.toLongLong();
    return text.toDouble();
}

reports::FilterChoices TFiltrare::choices() const {
    reports::FilterChoices out;
    out.kind = kind();
    for (const FilterCondition& c : reports::filterConditions()) {
        const QString field(c.field);
        if (c.test == FilterTest::Range) {
            const Range r = m_ranges.value(field);
            // A field without widgets yields a Range of null pointers, hence the first test. With
            // the interval chosen and an integer condition, "5" and "10" give the pair 5, 10; with
            // "Indiferent" the field is left out. The order of the two ends is not checked here.
            if (r.interval && r.interval->isChecked())
                out.ranges.insert(field, {rangeValue(c, r.from), rangeValue(c, r.to)});
            continue;
        }
        const QComboBox* list = m_lists.value(field);
        if (!list || list->currentIndex() <= 0)
            continue;
        const QString text = list->currentText();
        // Number conditions go out as integers, so the item "7" becomes 7, and the others keep
        // their text.
        out.values.insert(field, c.test == FilterTest::Number ? QVariant(text.toLongLong())
                                                              : QVariant(text));
    }
    return out;
}

void TFiltrare::CreazaRaport(int model) {
    // Until fillLists has run there is no database, and the call does nothing.
    if (!m_db)
        return;
    ui::guarded(m_ui, [&] {
        reports::TExportXLSModel engine(m_ui, m_env.programFolder);
        // The choices are gathered afresh for each report. When the function returns false,
        // nothing is saved or shown.
        if (reports::CreazaRaport(engine, *m_db, m_env, m_admin.commune, choices(), model, m_ui))
            engine.SaveAndShow();
    });
}
