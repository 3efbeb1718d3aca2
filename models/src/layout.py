"""Readable description of a spreadsheet model: sheets, cells, merged boxes, widths, page setup.

Every model file in this folder builds one `Workbook` from these pieces; `build_models.py` hands it
to `calc_writer.py`, which draws it in LibreOffice Calc and stores the .xls / .xlsx.

Cell addresses are written as in a spreadsheet ("A1", "BO5"); widths are in millimetres; a style is
a plain dict (see `style`), combined with `+`-free helpers so that a model reads like a table.
"""

import re

# ---------------------------------------------------------------------------------------------
# Addresses


def col_index(letters):
    """'A' -> 0, 'Z' -> 25, 'AA' -> 26."""
    n = 0
    for ch in letters.upper():
        n = n * 26 + (ord(ch) - 64)
    return n - 1


def col_letters(index):
    """0 -> 'A', 26 -> 'AA'."""
    s = ""
    index += 1
    while index:
        index, rem = divmod(index - 1, 26)
        s = chr(65 + rem) + s
    return s


_ADDR = re.compile(r"^([A-Z]+)([0-9]+)$")


def parse_addr(addr):
    """'B7' -> (row 6, col 1), both 0-based."""
    m = _ADDR.match(addr.upper())
    if not m:
        raise ValueError("bad cell address " + addr)
    return int(m.group(2)) - 1, col_index(m.group(1))


def parse_range(rng):
    """'A6:B7' -> (r0, c0, r1, c1), 0-based, inclusive; a single cell is a 1x1 range."""
    parts = rng.split(":")
    r0, c0 = parse_addr(parts[0])
    r1, c1 = parse_addr(parts[-1])
    return min(r0, r1), min(c0, c1), max(r0, r1), max(c0, c1)


def shift_col(letters, by):
    return col_letters(col_index(letters) + by)


# ---------------------------------------------------------------------------------------------
# Styles: dicts with the keys below; later keys win when styles are combined.
#   font: name; size: points; bold, italic: bool; color: 0xRRGGBB
#   halign: "left" | "center" | "right"; valign: "top" | "center" | "bottom"; wrap: bool
#   border: any of "LRTB" (thin lines), "box" = "LRTB"; thick: any of "LRTB" drawn medium
#   format: number format code (LibreOffice / Excel syntax); fill: background 0xRRGGBB
#   rotate: degrees; shrink: shrink the text to fit the cell


def style(*bases, **over):
    """Combine styles: style(HEAD, halign="left") or style(DATA, NUM4)."""
    out = {}
    for b in bases:
        out.update(b)
    out.update(over)
    return out


BASE = {"font": "Arial", "size": 10}
BOLD = {"bold": True}
TITLE = {"bold": True, "size": 14, "halign": "center"}
SUBTITLE = {"bold": True, "size": 11, "halign": "center"}
NOTE = {"italic": True, "size": 9}
SMALL = {"size": 8}
# Column heads: bold, centred both ways, wrapped, boxed, lightly shaded.
HEAD = {"bold": True, "halign": "center", "valign": "center", "wrap": True, "border": "box",
        "fill": 0xE8E8E8, "size": 9}
# Column numbers under the heads (0, 1, 2 ... or A, B, 1, 2 ...).
HEADNUM = {"italic": True, "halign": "center", "border": "box", "size": 8, "fill": 0xF4F4F4}
# Cells of the marker row: each is repeated on every data row.
DATA = {"border": "box", "valign": "center", "size": 9}
# Long names shrink to fit their cell: data rows keep the marker row's height.
TEXT = style(DATA, halign="left", shrink=True)
NOWRAP = style(DATA, halign="left")
# Wrapped text, for marker rows made tall enough for two lines.
TEXTW = style(DATA, halign="left", wrap=True)
CENTER = style(DATA, halign="center")
NUM0 = style(DATA, halign="right", format="0")
NUM2 = style(DATA, halign="right", format="#,##0.00")
NUM4 = style(DATA, halign="right", format="0.0000")
DATE = style(DATA, halign="center", format="DD.MM.YYYY")
# The "#DBF" cell: right of the printed columns, grey so that it reads as a technical mark.
MARK = {"size": 8, "color": 0x808080, "italic": True}
# Total rows.
TOTAL = {"bold": True, "halign": "right", "border": "box", "size": 9}
TOTAL2 = style(TOTAL, format="#,##0.00")
TOTAL4 = style(TOTAL, format="0.0000")
TOTAL0 = style(TOTAL, format="0")


def joined(st, edge):
    """A data style for one cell of a group printed as one box, e.g. number / suffix:
    edge "first", "middle" or "last" keeps the outer vertical lines only."""
    border = {"first": "LTB", "middle": "TB", "last": "RTB"}[edge]
    return style(st, border=border)


# ---------------------------------------------------------------------------------------------
# Sheets and workbooks


class Sheet:
    """One worksheet: cells, merged boxes, column widths, row heights and page setup."""

    def __init__(self, name, landscape=False, repeat_rows=None, print_columns=None,
                 fit_width=True, default_size=10):
        self.name = name
        self.landscape = landscape
        self.repeat_rows = repeat_rows  # (first, last), 1-based
        self.print_columns = print_columns  # "A:S": printed columns (the "#DBF" cell stays out)
        self.fit_width = fit_width
        self.default_size = default_size
        self.cells = {}  # (r, c) -> (value, style)
        self.merges = []  # "A6:A7"
        self.col_widths = {}  # c -> mm
        self.hidden_cols = set()
        self.row_heights = {}  # r -> mm
        self.styled_ranges = []  # (range, style) applied before the cells' own styles

    # -- cells
    def cell(self, addr, value, st=None):
        """One cell. A text starting with "=" is a formula; numbers stay numbers; None leaves
        the cell empty but formatted."""
        r, c = parse_addr(addr)
        self.cells[(r, c)] = (value, style(BASE, {"size": self.default_size}, st or {}))
        return self

    def row(self, addr, values, styles=None):
        """Consecutive cells from addr to the right; styles is one style or a list (one per
        value, None = DATA)."""
        r, c = parse_addr(addr)
        for i, v in enumerate(values):
            st = styles[i] if isinstance(styles, list) else styles
            self.cell(col_letters(c + i) + str(r + 1), v, st if st is not None else DATA)
        return self

    def box(self, rng, value, st=HEAD):
        """A merged range holding one text (a column head or a title); every cell of it gets
        the style so that borders are drawn round the whole box."""
        r0, c0, r1, c1 = parse_range(rng)
        self.styled_ranges.append((rng, style(BASE, {"size": self.default_size}, st)))
        if (r0, c0) != (r1, c1):
            self.merges.append(rng)
        self.cell(col_letters(c0) + str(r0 + 1), value, st)
        return self

    def fmt(self, rng, st):
        """Format a range without writing into it."""
        self.styled_ranges.append((rng, style(BASE, {"size": self.default_size}, st)))
        return self

    # -- geometry
    def widths(self, **mm):
        for letters, w in mm.items():
            self.col_widths[col_index(letters)] = w
        return self

    def width(self, letters, mm):
        self.col_widths[col_index(letters)] = mm
        return self

    def height(self, row, mm):
        self.row_heights[row - 1] = mm
        return self

    # -- queries used by the checks
    def value(self, addr):
        r, c = parse_addr(addr)
        v = self.cells.get((r, c))
        return None if v is None else v[0]


class Workbook:
    """A model file: its file name in models/ and its sheets in order."""

    def __init__(self, file_name, sheets):
        self.file_name = file_name
        self.sheets = sheets
