#pragma once
// TExportXLSModel: the template engine every spreadsheet report goes through. It opens a model
// workbook, replaces marker texts, repeats the "#DBF" marker row once per record of a result
// ("%NRCRT" = running number, "#FIELD" = the field's value), saves the result as the first free
// "Rap" + N + ".xls" of the program folder and opens it for the user.
// One model at a time; every call but OpenModel needs an open model (ReportError otherwise).

#include "platform/interaction.h"
#include "reports/modelworkbook.h"
#include "sql/compactrows.h"
#include "sql/resultset.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace xls {
class Sheet;
}

namespace reports {

class TExportXLSModel {
public:
    TExportXLSModel(platform::Interaction& ui, QString resultFolder);
    ~TExportXLSModel();

    // What FillList writes for a numeric field equal to zero: the text "-" after OpenModel; a
    // report may set the number 0 (a double QVariant) or any text.
    QVariant ZeroValue;

    bool OpenModel(const QString& modelPath);
    bool modelOpen() const { return m_book.isOpen(); }
    // Where the engine's messages go.
    platform::Interaction& interaction() const { return m_ui; }
    // Whether the open model is an .xlsx (its result is saved as one).
    bool modelIsXlsx() const { return m_book.isXlsx(); }

    int sheetCount() const;
    void selectSheet(int number);

    void ReplaceText(const QString& marker, const QString& value);
    void ReplaceNumber(const QString& marker, qint64 fixedPoint);
    // Repeats the marker row for rows firstRow.. of `data` (the last "#DBF" row of the sheet is
    // the marker row) and deletes the marker row. No "#DBF" cell: nothing changes.
    void FillList(const store::ResultSet& data, int firstRow = 0);
    // The same for rows held compactly; each record is made into values only while it is written.
    void FillList(const store::CompactRows& data, int firstRow = 0);

    // value: QString, a number (int, qint64, double) or an invalid QVariant for empty.
    void WriteCell(int row, int column, const QVariant& value);
    QVariant ReadCell(int row, int column) const; // QString, double, bool or invalid
    void InsertRowCopies(int firstRow, int lastRow, int destinationRow, int count);
    void InsertColumnCopies(int firstColumn, int lastColumn, int destinationColumn, int count);
    void DeleteRows(int firstRow, int count);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int lastRow() const;
    int lastColumn() const;

    // Saves as the next free result file (".xlsx" for an .xlsx model), closes the model and
    // opens the result. Returns the result's path (also in resultFile()); empty when no model was
    // open or no name was free.
    QString SaveAndShow();
    // Saves to `path` (which must not exist) and closes the model, without opening anything.
    void saveAs(const QString& path);
    QString resultFile() const { return m_resultFile; }
    void close();

private:
    xls::Sheet& sheet() const;
    // FillList of `records` rows named `fields`, of the kinds `kinds`; values(i) gives record i.
    void fill(const QStringList& fields, const QList<store::ColumnKind>& kinds, int records,
              std::function<QVariantList(int)> values);

    platform::Interaction& m_ui;
    QString m_resultFolder;
    QString m_resultFile;
    ModelWorkbook m_book;
};

} // namespace reports
