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

// Cells as read, before the header is found: one list per line, with the line numbers.
struct RawRows {
    QList<QVariantList> rows;
    QList<int> lines;
};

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
    RawRows raw;
    int line = 0;
    for (const QStringList& fields : lines) {
        ++line;
        if (raw.rows.size() > MaxImportRows + HeaderSearchRows)
            tooMany(lines.size() - 1);
        QVariantList row;
        row.reserve(fields.size());
        for (const QString& f : fields)
            row.append(f);
        raw.rows.append(row);
        raw.lines.append(line);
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
    const xls::Sheet& sheet = book->sheet(1);
    const int last = sheet.lastRow(), columns = sheet.lastColumn();
    if (last - 1 > MaxImportRows + HeaderSearchRows)
        tooMany(last - 1);
    RawRows raw;
    for (int r = 1; r <= last; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 1; c <= columns; ++c) {
            const xls::Cell cell = sheet.cell(r, c);
            switch (cell.kind) {
            case xls::CellKind::Text:
                row.append(QString::fromStdString(cell.text));
                break;
            case xls::CellKind::Number:
                row.append(cell.number);
                break;
            case xls::CellKind::Boolean:
                row.append(cell.boolean ? u"TRUE"_s : u"FALSE"_s);
                break;
            case xls::CellKind::Empty:
            case xls::CellKind::Error:
                row.append(QVariant());
                break;
            }
        }
        raw.rows.append(row);
        raw.lines.append(r);
    }
    // A merged range shows its value over every cell it covers: a contract number merged over
    // the rows of its parcels belongs to each of them.
    for (const xls::CellRange& m : sheet.mergedRanges()) {
        if (m.firstRow < 1 || m.firstRow > last || m.firstColumn < 1 || m.firstColumn > columns)
            continue;
        const QVariant value = raw.rows[m.firstRow - 1][m.firstColumn - 1];
        for (int r = m.firstRow; r <= std::min(m.lastRow, last); ++r)
            for (int c = m.firstColumn; c <= std::min(m.lastColumn, columns); ++c)
                raw.rows[r - 1][c - 1] = value;
    }
    return raw;
}

RawRows readDbf(const QString& path) {
    // The engine reads tables of a folder by name: a copy under a plain name in a folder of its
    // own, so that no name from outside reaches a statement.
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(path, folder.filePath(u"IMPORT.DBF"_s)))
        throw ImportError(u"Nu pot citi fisierul %1."_s.arg(QDir::toNativeSeparators(path)));
    RawRows raw;
    try {
        store::Database db(folder.path());
        const QVariant count = db.scalar(u"SELECT COUNT(*) FROM IMPORT"_s);
        if (count.toLongLong() > MaxImportRows)
            tooMany(count.toLongLong());
        int line = 1;
        bool first = true;
        db.forEach(u"SELECT * FROM IMPORT"_s, {},
                   [&](const store::ResultSet& header, const QVariantList& row) {
                       if (first) {
                           QVariantList names;
                           for (const QString& n : header.names)
                               names.append(n);
                           raw.rows.append(names);
                           raw.lines.append(0);
                           first = false;
                       }
                       raw.rows.append(row);
                       raw.lines.append(line++);
                       return true;
                   });
        if (first) {
            // No record: the field names still make the header, so the message says "empty".
            const store::ResultSet header = db.query(u"SELECT * FROM IMPORT LIMIT 0"_s);
            QVariantList names;
            for (const QString& n : header.names)
                names.append(n);
            raw.rows.append(names);
            raw.lines.append(0);
        }
    } catch (const ImportError&) {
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

    ImportTable table;
    table.file = path;
    int headerAt = -1;
    for (int r = 0; r < raw.rows.size() && r < HeaderSearchRows && headerAt < 0; ++r) {
        QStringList texts;
        for (const QVariant& v : raw.rows[r])
            texts.append(v.toString());
        if (knownColumnCount(texts) >= 2)
            headerAt = r;
    }
    if (headerAt < 0) {
        if (std::all_of(raw.rows.begin(), raw.rows.end(), blank))
            throw ImportError(
                u"Fisierul %1 este gol: nu am ce importa."_s.arg(QDir::toNativeSeparators(path)));
        throw ImportError(u"Nu am recunoscut capul de tabel in %1: unul din primele %2 randuri "
                          "trebuie sa numeasca coloanele (de exemplu \"Nr. contract\", \"Data\", "
                          "\"Nume si prenume\", \"CNP\", \"Suprafata (ha)\")."_s
                              .arg(QDir::toNativeSeparators(path))
                              .arg(HeaderSearchRows));
    }
    for (const QVariant& v : raw.rows[headerAt])
        table.header.append(v.toString().trimmed());
    while (!table.header.isEmpty() && table.header.last().isEmpty())
        table.header.removeLast();
    table.headerLine = raw.lines[headerAt];
    for (int r = headerAt + 1; r < raw.rows.size(); ++r) {
        if (blank(raw.rows[r]))
            continue;
        table.rows.append(raw.rows[r]);
        table.lines.append(raw.lines[r]);
    }
    if (table.rows.size() > MaxImportRows)
        tooMany(table.rows.size());
    if (table.rows.isEmpty())
        throw ImportError(u"Fisierul %1 are doar capul de tabel: nu am ce importa."_s.arg(
            QDir::toNativeSeparators(path)));
    return table;
}

} // namespace contracts
