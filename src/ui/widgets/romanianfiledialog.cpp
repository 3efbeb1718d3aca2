#include "ui/widgets/romanianfiledialog.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace ui {

using namespace Qt::Literals::StringLiterals;

namespace {

QLocale romanian() {
    return QLocale(QLocale::Romanian, QLocale::Romania);
}

// The file system model's size, kind and date columns, written the Romanian way. The model
// writes them in the system's locale and language, which the program's own fixed formats do not
// change.
class RomanianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() >= 1 && index.column() <= 3)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                const QFileInfo info = files->fileInfo(source);
                if (index.column() == 3)
                    return RomanianFileDialog::dateText(info.lastModified());
                if (index.column() == 2)
                    return RomanianFileDialog::kindText(info);
                if (!files->isDir(source))
                    return RomanianFileDialog::sizeText(info.size());
            }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

RomanianFileDialog::RomanianFileDialog(QWidget* parent, const QString& caption,
                                       const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, folder, filter) {
    setObjectName(u"RomanianFileDialog"_s);
    // Qt's own dialog: a system dialog would keep the system's columns.
    setOption(QFileDialog::DontUseNativeDialog);
    auto* columns = new RomanianColumns(this);
    setProxyModel(columns);
    // The rows come in after the dialog shows: the columns are fitted again once they are in.
    if (auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel()))
        connect(files, &QFileSystemModel::directoryLoaded, this, [this] { fitColumns(); });
}

QString RomanianFileDialog::kindText(const QFileInfo& file) {
    if (file.isDir())
        return u"Dosar"_s;
    const QString suffix = file.suffix().toUpper();
    return suffix.isEmpty() ? u"Fisier"_s : u"Fisier "_s + suffix;
}

QString RomanianFileDialog::dateText(const QDateTime& when) {
    return when.toString(u"dd.MM.yyyy HH:mm"_s);
}

QString RomanianFileDialog::sizeText(qint64 bytes) {
    return romanian().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

void RomanianFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    fitColumns();
}

void RomanianFileDialog::fitColumns() {
    // Wide enough for the widest date and size the columns can show, measured in the view's font.
    for (QTreeView* view : findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        const QFontMetrics metrics(view->font());
        const int margin = 4 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
        const int dateWidth =
            metrics.horizontalAdvance(dateText(QDateTime(QDate(2028, 12, 28), QTime(23, 58)))) +
            margin;
        const int sizeWidth = metrics.horizontalAdvance(sizeText(999'900'000)) + margin;
        if (header->count() > 3 && header->sectionSize(3) < dateWidth)
            header->resizeSection(3, dateWidth);
        if (header->count() > 1 && header->sectionSize(1) < sizeWidth)
            header->resizeSection(1, sizeWidth);
        // Never narrower than its title.
        for (int i = 1; i < header->count(); ++i)
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
        if (header->count() > 2)
            header->resizeSection(
                2, std::max(header->sectionSize(2),
                            static_cast<QAbstractItemView*>(view)->sizeHintForColumn(2) + margin));
    }
    // Every column in sight: the dialog grows as far as its screen lets it, then the name
    // column gives up what is still missing.
    if (auto* view = findChild<QTreeView*>(u"treeView"_s); view && view->isVisible()) {
        QHeaderView* header = view->header();
        const int missing = header->length() - view->viewport()->width();
        if (missing > 0) {
            const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
            const int grown =
                screen.isValid() ? std::min(width() + missing, screen.width()) : width() + missing;
            const int stillMissing = missing - (grown - width());
            resize(grown, height());
            if (stillMissing > 0)
                header->resizeSection(0, std::max(header->sectionSize(0) - stillMissing,
                                                  header->minimumSectionSize()));
        }
    }
    // The places on the left ("Computer", the home folder) show whole.
    auto* places = findChild<QListView*>(u"sidebar"_s);
    auto* splitter = findChild<QSplitter*>(u"splitter"_s);
    if (places && splitter && splitter->count() == 2) {
        const int wanted = places->sizeHintForColumn(0) + places->frameWidth() * 2 +
                           places->verticalScrollBar()->sizeHint().width();
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[0] < wanted) {
            sizes[1] = std::max(0, sizes[0] + sizes[1] - wanted);
            sizes[0] = wanted;
            splitter->setSizes(sizes);
        }
    }
}

QString RomanianFileDialog::openFileName(QWidget* parent, const QString& caption,
                                         const QString& folder, const QString& filter) {
    RomanianFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString RomanianFileDialog::saveFileName(QWidget* parent, const QString& caption,
                                         const QString& start, const QString& filter) {
    RomanianFileDialog dialog(parent, caption, start, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program asks its own question before it replaces a file: the dialog asks none.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString RomanianFileDialog::folderName(QWidget* parent, const QString& caption,
                                       const QString& folder) {
    RomanianFileDialog dialog(parent, caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace ui
