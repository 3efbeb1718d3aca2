/*
 * Opens workbooks from disk, saves them to new files and holds the default way to fill a list of
 * rows. Opening reads the whole file into memory, and fromBytes() picks the reader from the
 * leading bytes. Saving creates the file, streams the format's output into it and removes it again
 * on failure. Errors reach the caller as XlsError carrying the file's path.
 */
#include "xls/workbook.h"

#include "xls/biffworkbook.h"
#include "xls/xlsxworkbook.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace xls {

namespace {

// A new file open for writing; null when the file exists or cannot be made.
std::FILE* createNew(const std::filesystem::path& path) {
#ifdef _WIN32
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* f = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (fd >= 0 && !f)
        _close(fd);
    return f;
#else
    // The "x" makes creation fail when the file exists, in one step with the open, so no other
    // process can slip in between.
    return std::fopen(path.c_str(), "wbx");
#endif
}

} // namespace

std::unique_ptr<Workbook> Workbook::open(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw XlsError(path.string() + ": no such file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw XlsError(path.string() + ": the file cannot be opened");
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        throw XlsError(path.string() + ": the file cannot be read");
    }
    if (in.bad())
        throw XlsError(path.string() + ": the file cannot be read");
    return fromBytes(std::move(bytes), path.string());
}

// The copies push the original row down to row + copies, which is why that one is deleted last:
// for row 5 and 3 copies, rows 5..7 are filled and row 8 goes. With no copies the row is just
// deleted.
void Sheet::fillRows(int row, int copies, const RowFill& fill) {
    if (copies > 0)
        insertRowCopies(row, row, row, copies);
    for (int i = 0; i < copies; ++i)
        fill(*this, row + i, i);
    deleteRows(row + copies, 1);
}

void Workbook::save(const std::filesystem::path& path) {
    std::FILE* f = createNew(path);
    if (!f)
        throw XlsError(path.string() + ": cannot create the file (it exists or the folder is "
                                       "not writable)");
    try {
        // By the time the handler runs, writeNew() has closed the file, which Windows needs before
        // it can be removed. A file that existed before never gets this far, as createNew()
        // refuses it.
        writeNew(path, f);
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        throw;
    }
}

void Workbook::writeNew(const std::filesystem::path& path, std::FILE* file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(file, &std::fclose);
    bool ok = true;
    writeTo([&](std::string_view piece) {
        ok = ok && std::fwrite(piece.data(), 1, piece.size(), f.get()) == piece.size();
    });
    // Closing flushes buffered data and can fail, so its result counts too. It stands left of &&
    // so that it runs even after a failed write, and release() prevents a second close.
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok)
        throw XlsError(path.string() + ": the file could not be written");
}

std::unique_ptr<Workbook> Workbook::fromBytes(std::string bytes, const std::string& name) {
    try {
        if (bytes.size() >= 8 && bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
            return std::make_unique<BiffWorkbook>(CompoundFile::read(bytes));
        if (bytes.size() >= 4 && bytes.compare(0, 4, "PK\x03\x04", 4) == 0)
#ifdef TERRAGEST_NO_XLSX
            throw XlsError(".xlsx workbooks are not supported by this build");
#else
            return openXlsx(std::move(bytes));
#endif
    } catch (const XlsError& e) {
        throw XlsError(name + ": " + e.what());
    } catch (const std::bad_alloc&) {
        // Allocation failures while parsing are reported as damage, since a corrupt length can ask
        // for any size.
        throw XlsError(name + ": damaged file: it asks for more memory than there is");
    } catch (const std::length_error&) {
        throw XlsError(name + ": damaged file: a length is out of range");
    }
    throw XlsError(name + ": not a spreadsheet (neither .xls nor .xlsx)");
}

} // namespace xls
