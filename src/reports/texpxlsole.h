#pragma once
// TExpXLSOLE: the second spreadsheet engine, with the model conventions of the template engine
// but its own rules: the FIRST "#DBF" row is filled (so a model with one marker row per block is
// filled block by block), the marker row is kept and becomes the first data row, and Replace
// replaces every occurrence of a marker. The result is saved as the working file
// "XLSTmp" + N + ".xls" of the program folder. Application mode asks for a spreadsheet program;
// where none can be started the engine works on the file, silently.

#include "platform/interaction.h"
#include "reports/modelworkbook.h"
#include "reports/spreadsheetapplication.h"
#include "sql/resultset.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace xls {
class Sheet;
}

namespace reports {

class TExpXLSOLE {
public:
    // makeWorkingFile(base, extension) gives a fresh temporary file name in the program folder.
    TExpXLSOLE(platform::Interaction& ui,
               std::function<QString(const QString&, const QString&)> makeWorkingFile);
    ~TExpXLSOLE();

    bool Open(const QString& modelPath, bool applicationMode);
    bool applicationMode() const { return m_application != nullptr; }
    QString workingFile() const { return m_workingFile; }
    // Set before a fill in application mode to show the progress window; cleared after it.
    bool progress = false;

    int sheetCount() const;
    void SelectSheet(int number);
    void Replace(const QString& marker, const QVariant& value);
    void WriteCell(int row, int column, const QVariant& value);
    QVariant ReadCell(int row, int column) const;
    void CopyRows(int firstSourceRow, int destinationRow, int count);
    void InsertRowCopies(int row, int count);
    void FillList(const store::ResultSet& data);
    // Saves as the working file and closes; with `show`, opens it for the user.
    void Finish(bool show);

private:
    xls::Sheet& sheet() const;

    platform::Interaction& m_ui;
    std::function<QString(const QString&, const QString&)> m_makeWorkingFile;
    std::unique_ptr<SpreadsheetApplication> m_application;
    ModelWorkbook m_book;
    QString m_workingFile;
    QString m_zeroText;
};

} // namespace reports
