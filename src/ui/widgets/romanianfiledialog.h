#pragma once
// RomanianFileDialog: the program's open, save and folder dialogs. Qt's own dialog, its words
// from the Romanian catalogue, and its columns in Romanian as well, whatever the system's
// locale: dates as "dd.MM.yyyy HH:mm", sizes with a decimal comma, kinds as "Fisier XLS"; each
// column and the places on the left wide enough for what they show. It chooses files only: reading
// or writing them is the caller's.

#include <QFileDialog>
#include <QFileInfo>

namespace ui {

class RomanianFileDialog : public QFileDialog {
    Q_OBJECT
public:
    RomanianFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter = QString());

    // The dialogs of platform::Interaction: the chosen path, empty when cancelled.
    static QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter);
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                const QString& filter);
    static QString folderName(QWidget* parent, const QString& caption, const QString& folder);

    // How a date and a size read in the dialog.
    static QString dateText(const QDateTime& when);
    static QString sizeText(qint64 bytes);
    // "Dosar", "Fisier", "Fisier XLS".
    static QString kindText(const QFileInfo& file);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns();
};

} // namespace ui
