/*
 * Shows the parcels held by contracts::SurfacesList in a grid, with filters, totals and buttons to
 * change or delete the current one. Any change in a filter field sends the whole set of filters to
 * the list through Filtru; the list answers with its changed signal, and showTotals brings labels,
 * buttons and current row up to date. The current row travels both ways between grid and list, so
 * showTotals guards against being entered again. build resets the tarla choice and loads the rows,
 * and its callers run Filtru after it.
 */
#include "ui/contracts/tlistasuprafete.h"
#include "store/schema.h"

#include "ui/contracts/registergrid.h"
#include "ui/contracts/taddparc.h"
#include "ui/widgets/fieldhelpers.h"
#include "ui/widgets/guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace f = store::schema::f;

using namespace Qt::Literals::StringLiterals;

namespace {
// The first entry of the tarla list, meaning no filter; Filtru recognises it by its index 0, not
// by this text.
const QString Indiferent = u" * indiferent *"_s;
}

// The list, the editor and ui are kept as references and must outlive the window. Qt::Window gives
// it a frame of its own even when it has a parent.
TListaSuprafete::TListaSuprafete(contracts::SurfacesList& list, TAddParc& parcelEditor,
                                 platform::Interaction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_list(list)
    , m_parcelEditor(parcelEditor)
    , m_ui(ui) {
    setObjectName(u"TListaSuprafete"_s);
    setWindowTitle(u"Lista Suprafete"_s);
    resize(1260, 780); // within a 1280 x 800 screen

    // All its columns in sight: the clerk reads a parcel's contract, lessor and place at once.
    m_grid = ui::makeRegisterGrid("SMDBGrid1", m_list.model(), this, ui::ColumnFit::WithinWidth);
    auto* filters = new QGroupBox(this);
    auto* fg = new QGridLayout(filters);
    m_tarlaNr = new QComboBox(filters);
    m_tarlaNr->setObjectName(u"TarlaNr"_s);
    m_tarlaNr->setMaxVisibleItems(20);
    m_parcNr = new QLineEdit(filters);
    m_parcNr->setObjectName(u"ParcNr"_s);
    ui::numeric(m_parcNr, 10);
    m_parcDet = new QLineEdit(filters);
    m_parcDet->setObjectName(u"ParcDet"_s);
    ui::tableText(m_parcDet, 20);
    ui::capitals(m_parcDet);
    m_blocF = new QLineEdit(filters);
    m_blocF->setObjectName(u"BlocF"_s);
    ui::numeric(m_blocF, 10);
    m_aparcNr = new QLineEdit(filters);
    m_aparcNr->setObjectName(u"AParcNr"_s);
    ui::numeric(m_aparcNr, 6);
    fg->addWidget(new QLabel(u"Tarla Nr."_s, filters), 0, 0);
    fg->addWidget(m_tarlaNr, 0, 1);
    fg->addWidget(new QLabel(u"Parcela Nr."_s, filters), 0, 2);
    fg->addWidget(m_parcNr, 0, 3);
    fg->addWidget(m_parcDet, 0, 4);
    fg->addWidget(new QLabel(u"Bloc fizic"_s, filters), 1, 0);
    fg->addWidget(m_blocF, 1, 1);
    fg->addWidget(new QLabel(u"APIA - Nr.parc."_s, filters), 1, 2);
    fg->addWidget(m_aparcNr, 1, 3);

    auto* totals = new QGridLayout;
    m_nrLinii = new QLabel(u"0"_s, this);
    m_nrLinii->setObjectName(u"NrLinii"_s);
    m_totSup = new QLabel(u"0"_s, this);
    m_totSup->setObjectName(u"TotSup"_s);
    QFont bold = m_nrLinii->font();
    bold.setBold(true);
    m_nrLinii->setFont(bold);
    m_totSup->setFont(bold);
    totals->addWidget(new QLabel(u"Linii afisate"_s, this), 0, 0);
    totals->addWidget(m_nrLinii, 0, 1);
    totals->addWidget(new QLabel(u"Suprafata afisata (ha)"_s, this), 1, 0);
    totals->addWidget(m_totSup, 1, 1);

    m_edit = new QPushButton(u"Modifica Suprafata"_s, this);
    m_edit->setObjectName(u"EditSupB"_s);
    m_delete = new QPushButton(u"Sterge Suprafata"_s, this);
    m_delete->setObjectName(u"DelSupB"_s);
    auto* close = new QPushButton(u"&Inchide"_s, this);
    close->setObjectName(u"CloseBut"_s);
    for (QPushButton* b : {m_edit, m_delete, close})
        b->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(filters, 2);
    bottom->addLayout(totals, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addWidget(close);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::makeTitleBar(u"  Lista Parcelelor dupa Contracte"_s, this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // Takes no arguments, so the same handler fits both the index and the text signals. It runs at
    // each keystroke, not on Enter.
    const auto filter = [this] { run([this] { Filtru(); }); };
    connect(m_tarlaNr, &QComboBox::currentIndexChanged, this, filter);
    for (QLineEdit* e : {m_parcNr, m_parcDet, m_blocF, m_aparcNr})
        connect(e, &QLineEdit::textChanged, this, filter);
    // The selection model belongs to the model the grid has now; giving the grid another model
    // would need this connection made again. With no current row, i.row() is -1.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { m_list.setCurrentRow(i.row()); });
    // Fits the parcel editor to the callback that changeParcel takes, so the list does not need to
    // know the editor's class. The click handler keeps its own copy, as this one ends with the
    // constructor.
    const auto editor = [this](const QString& id, const contracts::FieldValues& loaded,
                               const contracts::ParcelHeader& header, const QDate& from,
                               const QDate& to) {
        return m_parcelEditor.edit(id, loaded, header, from, to);
    };
    connect(m_edit, &QPushButton::clicked, this,
            [this, editor] { run([&] { m_list.changeParcel(editor); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { run([&] { m_list.deleteParcel(); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Goes through the button, so a list that is not writable refuses the double click as well.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_edit->isEnabled())
            m_edit->click();
    });
    connect(&m_list, &contracts::SurfacesList::changed, this, &TListaSuprafete::showTotals);
}

void TListaSuprafete::run(const std::function<void()>& handler) {
    ui::guarded(m_ui, handler);
}

void TListaSuprafete::build() {
    {
        // Clearing and refilling the list would emit currentIndexChanged and filter by a
        // half-filled list. The block ends before load, so the signals work again from there.
        QSignalBlocker block(m_tarlaNr);
        m_tarlaNr->clear();
        m_tarlaNr->addItem(Indiferent);
        m_tarlaNr->addItems(m_list.tarlaNumbers());
        m_tarlaNr->setCurrentIndex(0);
    }
    m_list.load();
}

// Each show loads the data again. The tarla goes back to the first entry, but the text fields keep
// what was typed, so Filtru has to follow to apply them.
void TListaSuprafete::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    run([this] {
        build();
        Filtru();
    });
}

// For a hidden window show() leads to showEvent, which loads the rows; one already visible is
// brought to the front without a reload.
void TListaSuprafete::ListaSupClick() {
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TListaSuprafete::RefreshSurfacesList() {
    // A hidden window needs no refresh, since showEvent loads everything when it is next shown.
    if (!isVisible())
        return;
    // Parcel and tarla are remembered before build, which reloads the rows and resets the tarla;
    // -1 stands for no parcel.
    const qint64 parcnr = m_list.rowsShown() > 0 ? m_list.value(f::PARCNR).toLongLong() : -1;
    const QString tarla = m_tarlaNr->currentText();
    build();
    {
        // Blocked so that restoring the choice does not filter on its own; the Filtru below does
        // it once.
        QSignalBlocker block(m_tarlaNr);
        const int i = m_tarlaNr->findText(tarla);
        // findText gives -1 when the tarla is no longer in the list, and the choice then falls
        // back to index 0, no filter.
        m_tarlaNr->setCurrentIndex(i < 0 ? 0 : i);
    }
    Filtru();
    // Comes after Filtru, so that the parcel is looked for with the final filters in place.
    m_list.selectParcelNumber(parcnr);
    showTotals();
}

void TListaSuprafete::Filtru() {
    contracts::SurfacesFilter f;
    f.tarlaNr = m_tarlaNr->currentIndex() > 0 ? m_tarlaNr->currentText() : QString();
    // toLongLong gives 0 for an empty field, and the same holds for blocF and aparcNr below.
    f.parcNr = m_parcNr->text().toLongLong();
    f.parcDet = m_parcDet->text();
    f.blocF = m_blocF->text().toLongLong();
    f.aparcNr = m_aparcNr->text().toLongLong();
    m_list.Filtru(f);
}

void TListaSuprafete::showTotals() {
    // showCurrentRow can move the grid's current row, which calls setCurrentRow on the list and
    // may bring its changed signal back here. The outer call finds 0 and makes it 1; a nested one
    // finds 1, makes it 2 and returns. Any new return further down must reset the counter first,
    // or the totals stop updating.
    if (m_totalsRuns++ != 0)
        return;
    m_nrLinii->setText(QString::number(m_list.rowsShown()));
    m_totSup->setText(m_list.totalSurfaceText().isEmpty() ? u"0"_s : m_list.totalSurfaceText());
    const bool writable = m_list.writable();
    m_edit->setEnabled(writable);
    m_delete->setEnabled(writable);
    if (m_list.currentRow() >= 0) // a reload after a delete starts again at the top
        ui::showCurrentRow(m_grid, m_list.currentRow());
    // Set to 0 and not counted down, because nested calls have raised it too.
    m_totalsRuns = 0;
}

void TListaSuprafete::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not close on Escape as a QDialog does, so it is handled here.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
