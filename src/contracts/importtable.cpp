/*
 * Turns a workbook, CSV or dBase file into an ImportTable. readImportFile picks a reader by
 * extension; each reader fills a raw table in which the header is still an ordinary row and every
 * row carries its line number and width. The header is then searched for among the first rows, and
 * the rows below it that hold something are moved into the result. Cells, lines and widths share
 * one row index, so a step that drops or adds a row has to change all three together.
 */
#include "contracts/importtable.h"

#include "contracts/csvtext.h"
#include "contracts/importcolumns.h"
#include "dbf/codepage.h"
#include "sql/database.h"
#include "xls/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int HeaderSearchRows = 20;
constexpr qint64 MaxFileBytes = qint64(512) << 20;

// Cells as read, before the header is found: one row per line, with the line numbers.
using RawRows = ImportTable;

// Columns named by their numbers, of the kinds given (the kinds only say how a value is held
// most compactly: a value of another kind is kept as it came).
store::CompactRows columnsOf(const QList<store::ColumnKind>& kinds) {
    QStringList names;
    for (qsizetype c = 0; c < kinds.size(); ++c)
        names.append(QString::number(c + 1));
    return store::CompactRows(names, kinds);
}

[[noreturn]] void tooMany(qint64 rows) {
    throw ImportError(u"Fisierul are %1 randuri; un import primeste cel mult %2. Impartiti "
                      "fisierul in mai multe parti. Nu s-a importat nimic."_s.arg(rows)
                          .arg(MaxImportRows));
}

RawRows readCsv(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(u"Nu pot citi fisierul %1: %2"_s.arg(QDir::toNativeSeparators(path),
                                                               file.errorString()));
    if (file.size() > MaxFileBytes)
        throw ImportError(
            u"Fisierul %1 este prea mare pentru un import."_s.arg(QDir::toNativeSeparators(path)));
    const QList<QStringList> lines = parseCsv(decodeCsv(file.readAll()));
    // A first limit ahead of building the cells: titles, header and blank lines still count here,
    // so 200,021 lines pass and 200,022 are refused. The exact limit is applied in readImportFile
    // once those are gone.
    if (lines.size() > MaxImportRows + HeaderSearchRows + 1)
        tooMany(lines.size() - 1);
    qsizetype width = 0;
    for (const QStringList& fields : lines)
        width = std::max(width, fields.size());
    RawRows raw;
    // Every row gets the width of the widest line, while raw.widths keeps each line's own count,
    // so a short line does not seem to have extra empty cells.
    raw.cells = columnsOf(QList<store::ColumnKind>(width, store::ColumnKind::Text));
    raw.cells.resize(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList& fields = lines[r];
        for (int c = 0; c < fields.size(); ++c) {
            const QByteArray utf8 = fields[c].toUtf8();
            raw.cells.setText(r, c, std::string_view(utf8.constData(), std::size_t(utf8.size())));
        }
        raw.lines.append(r + 1);
        raw.widths.append(int(fields.size()));
    }
    return raw;
}

RawRows readWorkbook(const QString& path) {
    std::unique_ptr<xls::Workbook> book;
    try {
        book = xls::Workbook::open(path.toStdString());
    } catch (const xls::XlsError& e) {
        throw ImportError(u"Fisierul %1 nu poate fi citit ca foaie de calcul (%2)."_s.arg(
            QDir::toNativeSeparators(path), QString::fromStdString(e.what())));
    }
    if (book->sheetCount() < 1)
        throw ImportError(
            u"Fisierul %1 nu are nici o foaie."_s.arg(QDir::toNativeSeparators(path)));
    // Sheets, rows and columns count from 1 in the workbook and from 0 in raw.cells, hence the r -
    // 1 and c - 1 below.
    const xls::Sheet& sheet = book->sheet(1);
    const int last = sheet.lastRow(), columns = sheet.lastColumn();
    if (last - 1 > MaxImportRows + HeaderSearchRows)
        tooMany(last - 1);
    // A column holds its numbers compactly when most of its first filled cells are numbers.
    QList<store::ColumnKind> kinds;
    for (int c = 1; c <= columns; ++c) {
        int numbers = 0, texts = 0;
        // Empty and error cells do not use up the fifty: 30 numbers and 20 texts make the column
        // Real, 25 of each make it Text.
        for (int r = 1; r <= last && numbers + texts < 50; ++r) {
            const xls::CellKind kind = sheet.cell(r, c).kind;
            numbers += kind == xls::CellKind::Number ? 1 : 0;
            texts += kind == xls::CellKind::Text || kind == xls::CellKind::Boolean ? 1 : 0;
        }
        kinds.append(numbers > texts ? store::ColumnKind::Real : store::ColumnKind::Text);
    }
    RawRows raw;
    raw.cells = columnsOf(kinds);
    raw.cells.resize(last);
    for (int r = 1; r <= last; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const xls::Cell cell = sheet.cell(r, c);
            switch (cell.kind) {
            case xls::CellKind::Text:
                raw.cells.setValue(r - 1, c - 1, QString::fromStdString(cell.text));
                break;
            case xls::CellKind::Number:
                raw.cells.setValue(r - 1, c - 1, cell.number);
                break;
            case xls::CellKind::Boolean:
                raw.cells.setValue(r - 1, c - 1, cell.boolean ? u"TRUE"_s : u"FALSE"_s);
                break;
            case xls::CellKind::Empty:
            case xls::CellKind::Error:
                // An error value such as a division by zero becomes null, so a row holding nothing
                // else counts as blank later.
                raw.cells.setNull(r - 1, c - 1);
                break;
            }
        }
        raw.lines.append(r);
        raw.widths.append(columns);
    }
    // A merged range shows its value over every cell it covers: a contract number merged over
    // the rows of its parcels belongs to each of them.
    for (const xls::CellRange& m : sheet.mergedRanges()) {
        // A range that starts outside the cells read is skipped, and one that starts inside is cut
        // at the last row and column, so every index stays within raw.cells.
        if (m.firstRow < 1 || m.firstRow > last || m.firstColumn < 1 || m.firstColumn > columns)
            continue;
        // Taken before the loop, which also rewrites the first cell. A range over rows 2 to 4 of
        // column 1 puts this value in raw rows 1 to 3, column 0.
        const QVariant value = raw.cells.value(m.firstRow - 1, m.firstColumn - 1);
        for (int r = m.firstRow; r <= std::min(m.lastRow, last); ++r)
            for (int c = m.firstColumn; c <= std::min(m.lastColumn, columns); ++c)
                raw.cells.setValue(r - 1, c - 1, value);
    }
    return raw;
}

RawRows readDbf(const QString& path) {
    // The engine reads tables of a folder by name: a copy under a plain name in a folder of its
    // own, so that no name from outside reaches a statement.
    QTemporaryDir folder;
    // The folder outlives db, which is destroyed at the end of the try block, so the copy is there
    // for as long as it is queried.
    if (!folder.isValid() || !QFile::copy(path, folder.filePath(u"IMPORT.DBF"_s)))
        throw ImportError(u"Nu pot citi fisierul %1."_s.arg(QDir::toNativeSeparators(path)));
    RawRows raw;
    try {
        store::Database db(folder.path());
        const QVariant count = db.scalar(u"SELECT COUNT(*) FROM IMPORT"_s);
        // Counted first, so that a table too large is refused before its records are read; the
        // count has no header or titles in it, so it needs no slack.
        if (count.toLongLong() > MaxImportRows)
            tooMany(count.toLongLong());
        int line = 1;
        bool first = true;
        db.forEach(u"SELECT * FROM IMPORT"_s, {},
                   [&](const store::ResultSet& header, const QVariantList& row) {
                       if (first) {
                           // The kinds come with the first record, and the columns must exist
                           // before the first appendRow: on a table without columns it would lay
                           // them all out as Text.
                           raw.cells = columnsOf(header.kinds);
                           QVariantList names;
                           for (const QString& n : header.names)
                               names.append(n);
                           raw.appendRow(names, 0);
                           first = false;
                       }
                       raw.appendRow(row, line++);
                       return true;
                   });
        if (first) {
            // No record: the field names still make the header, so the message says "empty".
            const store::ResultSet header = db.query(u"SELECT * FROM IMPORT LIMIT 0"_s);
            raw.cells = columnsOf(header.kinds);
            QVariantList names;
            for (const QString& n : header.names)
                names.append(n);
            raw.appendRow(names, 0);
        }
    } catch (const ImportError&) {
        // ImportError is itself a UserError: without this handler first, the message of tooMany
        // would be wrapped in the text below.
        throw;
    } catch (const store::UserError& e) {
        throw ImportError(u"Tabelul %1 nu poate fi citit (%2)."_s.arg(
            QDir::toNativeSeparators(path), e.message()));
    }
    return raw;
}

bool blank(const QVariantList& row) {
    return std::all_of(row.begin(), row.end(), [](const QVariant& v) {
        return !v.isValid() || v.toString().trimmed().isEmpty();
    });
}

} // namespace

QVariantList ImportTable::row(int row) const {
    QVariantList out;
    out.reserve(widths.at(row));
    for (int c = 0; c < widths.at(row); ++c)
        out.append(cells.value(row, c));
    return out;
}

void ImportTable::appendRow(const QVariantList& values, int line) {
    if (values.size() > cells.fieldCount()) {
        // Wider than the rows before it: the columns are laid out anew, each kind kept.
        QList<store::ColumnKind> kinds = cells.kinds();
        for (qsizetype c = kinds.size(); c < values.size(); ++c)
            kinds.append(store::ColumnKind::Text);
        store::CompactRows wider = columnsOf(kinds);
        // row(r) reads the old cells through their widths, so cells is replaced after the loop.
        // The lines and widths of the old rows stay valid, since neither their order nor their
        // length changes.
        for (int r = 0; r < cells.rowCount(); ++r)
            wider.appendRow(row(r));
        cells = std::move(wider);
    }
    cells.appendRow(values);
    lines.append(line);
    widths.append(int(values.size()));
}

ImportTable readImportFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw ImportError(u"Fisierul %1 nu exista."_s.arg(QDir::toNativeSeparators(path)));
    if (info.size() == 0)
        throw ImportError(
            u"Fisierul %1 este gol: nu am ce importa."_s.arg(QDir::toNativeSeparators(path)));
    const QString ext = info.suffix().toLower();
    RawRows raw;
    if (ext == u"csv"_s || ext == u"txt"_s)
        raw = readCsv(path);
    else if (ext == u"xls"_s || ext == u"xlsx"_s)
        raw = readWorkbook(path);
    else if (ext == u"dbf"_s)
        raw = readDbf(path);
    else
        throw ImportError(u"Fisierele .%1 nu pot fi importate; alegeti un fisier .xls, .xlsx, "
                          ".csv sau .dbf."_s.arg(ext));

    int headerAt = -1;
    for (int r = 0; r < raw.rowCount() && r < HeaderSearchRows && headerAt < 0; ++r) {
        QStringList texts;
        for (const QVariant& v : raw.row(r))
            texts.append(v.toString());
        // A single match is not enough: a title row may hold one text that happens to name a
        // field.
        if (knownColumnCount(texts) >= 2)
            headerAt = r;
    }
    if (headerAt < 0) {
        bool empty = true;
        for (int r = 0; r < raw.rowCount() && empty; ++r)
            empty = blank(raw.row(r));
        if (empty)
            throw ImportError(
                u"Fisierul %1 este gol: nu am ce importa."_s.arg(QDir::toNativeSeparators(path)));
        throw ImportError(u"Nu am recunoscut capul de tabel in %1: unul din primele %2 randuri "
                          "trebuie sa numeasca coloanele (de exemplu \"Nr. contract\", \"Data\", "
                          "\"Nume si prenume\", \"CNP\", \"Suprafata (ha)\")."_s
                              .arg(QDir::toNativeSeparators(path))
                              .arg(HeaderSearchRows));
    }
    // The rows below the header, without the blank ones, closed up in place.
    ImportTable table;
    table.file = path;
    for (const QVariant& v : raw.row(headerAt))
        table.header.append(v.toString().trimmed());
    // Header texts missing at the right end are dropped, so columnCount() may be smaller than a
    // row's width; gaps between named columns stay, to keep the column numbers in step with cells.
    while (!table.header.isEmpty() && table.header.last().isEmpty())
        table.header.removeLast();
    table.headerLine = raw.lines[headerAt];
    std::vector<bool> keep(std::size_t(raw.rowCount()), false);
    for (int r = headerAt + 1; r < raw.rowCount(); ++r) {
        if (blank(raw.row(r)))
            continue;
        keep[std::size_t(r)] = true;
        table.lines.append(raw.lines[r]);
        table.widths.append(raw.widths[r]);
    }
    raw.cells.keepRows(keep);
    raw.cells.squeeze();
    table.cells = std::move(raw.cells);
    // The exact limit, now that titles and blank rows are out.
    if (table.rowCount() > MaxImportRows)
        tooMany(table.rowCount());
    if (table.rowCount() == 0)
        throw ImportError(u"Fisierul %1 are doar capul de tabel: nu am ce importa."_s.arg(
            QDir::toNativeSeparators(path)));
    return table;
}

} // namespace contracts
