#pragma once
// BiffWorkbook: a .xls workbook (BIFF8 Workbook stream inside a compound file). Holds the
// globals substream (records kept in order; SST, BOUNDSHEET, NAME, RECALCID understood), the
// shared strings and one BiffSheet per BOUNDSHEET. Other streams of the compound file are copied
// unchanged. Refuses encrypted (FILEPASS) workbooks and BIFF5 "Book" streams.
//
// Save, in two passes: every substream is measured first; then BOUNDSHEET.lbPlyPos gets the
// absolute offset of each sheet's BOF and the records go to the file as they are made, without
// the workbook stream or the file ever being held whole; EXTSST is left out (optional, and a
// stale one misleads); RECALCID's build number is set to 0 so that Excel recalculates every
// formula on open.

#include "xls/biffsheet.h"
#include "xls/compoundfile.h"
#include "xls/sst.h"
#include "xls/workbook.h"

#include <memory>
#include <vector>

namespace xls {

class BiffWorkbook final : public Workbook {
public:
    explicit BiffWorkbook(CompoundFile file);

    FileFormat format() const override { return FileFormat::Xls; }
    int sheetCount() const override { return static_cast<int>(m_sheets.size()); }
    Sheet& sheet(int number) override;
    std::string toBytes() override;
    void writeTo(const std::function<void(std::string_view)>& out) override;

    SharedStrings& strings() { return m_strings; }
    // Applies a row/column edit of sheet `sheetIndex` (0-based) to the 3-D references of the
    // other sheets and of the defined names.
    void propagateEdit(const BiffSheet& sheet, const formula::Edit& edit);
    // Whether extern-sheet entry `ixti` refers to sheet `sheetIndex` of this workbook.
    bool refersTo(std::uint16_t ixti, int sheetIndex) const;
    std::string sheetNameOfIxti(std::uint16_t ixti) const;
    int indexOf(const BiffSheet& sheet) const;

private:
    // The file to `out`; `room`, when given, is first given room for all of it.
    void write(const CompoundFile::Sink& out, std::string* room);

    enum class Slot { Opaque, Sst, BoundSheet };
    struct Item {
        Slot slot;
        Record record;
        int sheet = -1; // BoundSheet: which sheet
    };
    struct Xti {
        std::uint16_t supbook, first, last;
    };

    CompoundFile m_file;
    std::vector<Item> m_globals;
    SharedStrings m_strings;
    std::vector<std::unique_ptr<BiffSheet>> m_sheets;
    std::vector<Xti> m_xti;
    int m_internalSupbook = -1;
};

} // namespace xls
