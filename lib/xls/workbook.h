#pragma once
// Workbook: an open spreadsheet file, .xls (BIFF8 in a compound file) or .xlsx (Office Open XML),
// told apart by content, not by name. Everything the library does not change (fonts, formats,
// pictures, print setup, other streams and parts) is written back byte for byte.
//
// Typical use by a report:
//     auto book = xls::Workbook::open(modelPath);     // throws XlsError when unreadable
//     xls::Sheet& sheet = book->sheet(1);             // sheets are numbered from 1
//     sheet.insertRowCopies(marker, marker, marker, records);
//     sheet.setText(marker, 2, "Popescu Ion");
//     book->save(resultPath);                         // refuses an existing file
//
// All failures are XlsError with a readable message; damaged input never crashes. A Workbook is
// not thread-safe; one thread uses it at a time.

#include "xls/error.h"
#include "xls/sheet.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace xls {

enum class FileFormat { Xls, Xlsx };

class Workbook {
public:
    virtual ~Workbook() = default;

    // Opens the file at `path` (the whole file is read into memory; the file is not kept open).
    static std::unique_ptr<Workbook> open(const std::filesystem::path& path);
    // Opens a workbook held in memory; `name` is used in error messages.
    static std::unique_ptr<Workbook> fromBytes(std::string bytes, const std::string& name);

    virtual FileFormat format() const = 0;
    virtual int sheetCount() const = 0;
    // Sheets are numbered from 1; a number outside 1..sheetCount() throws XlsError.
    virtual Sheet& sheet(int number) = 0;
    std::string sheetName(int number) { return sheet(number).name(); }

    // Writes the workbook, in its own format, to a file that must not exist yet (XlsError
    // otherwise: a result never replaces a file). The workbook stays open and usable.
    void save(const std::filesystem::path& path);
    // The bytes save() would write.
    virtual std::string toBytes() = 0;

protected:
    // The bytes of toBytes() handed to `out` piece by piece, in order; a format that can make
    // them without holding the whole file does so.
    virtual void writeTo(const std::function<void(std::string_view)>& out) { out(toBytes()); }
    // Writes the workbook into `path`, the new empty file `file` that save() has just made, and
    // closes `file`; throws XlsError when it cannot (save then removes the file). By default the
    // pieces of writeTo().
    virtual void writeNew(const std::filesystem::path& path, std::FILE* file);
};

} // namespace xls
