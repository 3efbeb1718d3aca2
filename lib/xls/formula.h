#pragma once
// BIFF8 formula tokens (Ptg): walking them, moving their references when rows or columns are
// inserted, deleted or copied, and rendering them as A1 text for diagnostics.
//
// Every edit is made in place and keeps each token's length, so tAttr jumps stay valid.
// Reference tokens (classes 0x20/0x40 added to the base):
//   Ref 0x24: rw u16 | col u16      Area 0x25: rwFirst rwLast colFirst colLast (u16 each)
//   Ref3d 0x3A / Area3d 0x3B: ixti u16 then as Ref / Area     RefN 0x2C / AreaN 0x2D: as Ref/Area
//   col u16: bits 0-13 column, bit 14 column relative, bit 15 row relative.
// A reference pushed past the last row (65535) or column (255), or deleted, becomes the Err form
// of its token (RefErr 0x2A, AreaErr 0x2B, RefErr3d 0x3C, AreaErr3d 0x3D, class kept).
// Examples (insert 3 rows at row index 5):  A5 -> A5   A6 -> A9   A2:A6 -> A2:A9   A6:B7 -> A9:B10
//           A1:A65536 (whole column) -> unchanged.   (delete rows 5..6) A6 -> #REF!  A2:A6 -> A2:A4

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace xls::formula {

constexpr int kMaxRow = 65535;
constexpr int kMaxColumn = 255;

// Size of the token at `pos`, or 0 when it is unknown or truncated.
std::size_t tokenSize(std::string_view rgce, std::size_t pos);
// True when every token is known and the tokens fill rgce exactly.
bool isWellFormed(std::string_view rgce);

// An insertion or deletion of `count` rows (or columns) at 0-based index `at` of one sheet.
struct Edit {
    bool columns = false;
    bool remove = false;
    int at = 0;
    int count = 0;
};

// Where `edit` moves one end of a range, `first` or last: at or past an insertion it moves by
// the count; past a deletion it moves back; inside a deletion the first end lands on the row
// (column) after the deleted ones, now at `at`, and the last end on the one before, `at - 1`, so
// a range lying wholly inside the deletion comes out with its ends crossed. (Insert 3 at 5:
// 4 -> 4, 5 -> 8. Delete 5..6: 7 -> 5, 5 as first -> 5, 6 as last -> 4.)
int moveEndpoint(int v, const Edit& edit, bool first);
// Whether `edit` deletes row (column) v.
bool deletes(const Edit& edit, int v);

// Which references the edit concerns: plain Ref/Area tokens when `local` (the formula belongs to
// the edited sheet), and 3-D tokens whose ixti `isTarget` accepts.
struct Scope {
    bool local = true;
    std::function<bool(std::uint16_t)> isTarget;
};

// Applies `edit` to every reference in scope. With `absoluteOnly`, relative parts are left alone
// (used for copies, whose relative parts move by shiftRelative instead). Returns true if a token
// changed.
bool applyEdit(std::string& rgce, const Edit& edit, const Scope& scope, bool absoluteOnly = false);
// Moves the relative parts of every Ref/Area (and 3-D) token by the given offsets (a copy).
bool shiftRelative(std::string& rgce, int rows, int columns);
// Turns RefN/AreaN tokens (offsets from the cell) into Ref/Area for the cell at (row, column).
void resolveShared(std::string& rgce, int row, int column);
// The largest row referenced by a plain Ref/Area token (-1 when none), and whether 3-D tokens,
// tExp/tTbl or unknown tokens are present: formulas with maxRow < an insertion row and no such
// extras need no adjustment.
struct Summary {
    int maxRow = -1;
    bool extras = false;
};
Summary summarize(std::string_view rgce);

// A1 text of the formula ("SUM(B2:B9)"); "?" for what it cannot render.
std::string render(std::string_view rgce,
                   const std::function<std::string(std::uint16_t)>& sheetOfIxti = {});

std::string cellName(int row, int column, bool rowRelative = true, bool columnRelative = true);

} // namespace xls::formula
