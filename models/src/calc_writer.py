"""Draws a `layout.Workbook` in LibreOffice Calc through UNO and stores it as .xls or .xlsx.

Also holds `Office`, one headless LibreOffice process with its own profile folder, reached over a
named pipe. Run under /usr/bin/python3 (Debian's python3-uno belongs to it).
"""

import os
import shutil
import subprocess
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.lang import Locale
from com.sun.star.table import BorderLine2, CellRangeAddress

import layout

SOFFICE = "/usr/lib/libreoffice/program/soffice"


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


class Office:
    """A private headless LibreOffice: started on enter, ended (only this process) on exit."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="lo-models-")
        self.pipe = "models_%d_%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        self.proc = None
        self.desktop = None

    def __enter__(self):
        self.proc = subprocess.Popen(
            [SOFFICE, "--headless", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
             "-env:UserInstallation=file://" + self.profile,
             "--accept=pipe,name=%s;urp;" % self.pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe
        last = None
        for _ in range(120):
            try:
                ctx = resolver.resolve(url)
                break
            except Exception as e:  # not listening yet
                last = e
                if self.proc.poll() is not None:
                    raise RuntimeError("LibreOffice ended while starting") from e
                time.sleep(0.25)
        else:
            raise RuntimeError("LibreOffice did not answer: %s" % last)
        self.desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        return self

    def __exit__(self, *exc):
        try:
            if self.desktop is not None:
                self.desktop.terminate()
        except Exception:
            pass  # the bridge drops when the process ends
        if self.proc is not None:
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def new_calc(self):
        return self.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                 (prop("Hidden", True),))

    def open(self, path):
        """Opens a file to change it in memory (a document opened read-only refuses row copies)."""
        doc = self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)),
                                                "_blank", 0, (prop("Hidden", True),))
        if doc is None:
            raise RuntimeError("LibreOffice cannot open " + path)
        return doc


FILTERS = {".xls": "MS Excel 97", ".xlsx": "Calc MS Excel 2007 XML", ".pdf": "calc_pdf_Export"}


def store(doc, path):
    ext = os.path.splitext(path)[1].lower()
    if os.path.exists(path):
        os.remove(path)
    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(path)), (prop("FilterName", FILTERS[ext]),))


# ---------------------------------------------------------------------------------------------
# Drawing


_HORI = {"left": "LEFT", "center": "CENTER", "right": "RIGHT"}
_VERT = {"top": 1, "center": 2, "bottom": 3}  # com.sun.star.table.CellVertJustify2


def _line(width):
    b = BorderLine2()
    b.OuterLineWidth = width
    b.LineWidth = width
    b.LineStyle = 0  # solid
    b.Color = 0
    return b


_NONE = BorderLine2()
_THIN = _line(26)  # 0.75 pt: Excel's "thin"
_MEDIUM = _line(53)


class _Formats:
    def __init__(self, doc):
        self.nf = doc.NumberFormats
        self.loc = Locale("en", "US", "")
        self.cache = {}

    def key(self, code):
        if code not in self.cache:
            k = self.nf.queryKey(code, self.loc, False)
            if k == -1:
                k = self.nf.addNew(code, self.loc)
            self.cache[code] = k
        return self.cache[code]


def _apply(target, st, formats):
    """Set the properties of a style dict on a cell or a cell range."""
    if "font" in st:
        target.CharFontName = st["font"]
    if "size" in st:
        target.CharHeight = st["size"]
    if st.get("bold"):
        target.CharWeight = 150.0
    if st.get("italic"):
        target.CharPosture = uno.Enum("com.sun.star.awt.FontSlant", "ITALIC")
    if "color" in st:
        target.CharColor = st["color"]
    if "fill" in st:
        target.CellBackColor = st["fill"]
    if "halign" in st:
        target.HoriJustify = uno.Enum("com.sun.star.table.CellHoriJustify", _HORI[st["halign"]])
    if "valign" in st:
        target.VertJustify = _VERT[st["valign"]]
    if st.get("wrap"):
        target.IsTextWrapped = True
    if st.get("shrink"):
        target.ShrinkToFit = True
    if "rotate" in st:
        target.RotateAngle = int(st["rotate"] * 100)
    if "format" in st:
        target.NumberFormat = formats.key(st["format"])


def _borders(sheet, rng_or_cell, st):
    """Thin (or medium) lines on the outer edges of a range, as its style asks."""
    border = st.get("border", "")
    if border == "box":
        border = "LRTB"
    thick = st.get("thick", "")
    if not border and not thick:
        return
    r0, c0, r1, c1 = rng_or_cell

    def line(edge):
        if edge in thick:
            return _MEDIUM
        if edge in border:
            return _THIN
        return None

    rng = sheet.getCellRangeByPosition(c0, r0, c1, r1)
    for edge, prop_name, sub in (("T", "TopBorder", (c0, r0, c1, r0)),
                                 ("B", "BottomBorder", (c0, r1, c1, r1)),
                                 ("L", "LeftBorder", (c0, r0, c0, r1)),
                                 ("R", "RightBorder", (c1, r0, c1, r1))):
        ln = line(edge)
        if ln is not None:
            setattr(sheet.getCellRangeByPosition(*sub), prop_name, ln)
    del rng


def _write_value(cell, value):
    if value is None:
        return
    if isinstance(value, bool):
        raise TypeError("booleans are not used in models")
    if isinstance(value, (int, float)):
        cell.setValue(value)
    elif isinstance(value, str) and value.startswith("="):
        cell.setFormula(value)
    else:
        cell.setString(value)


def _page_style(doc, name, sh):
    families = doc.StyleFamilies.getByName("PageStyles")
    if families.hasByName(name):
        families.removeByName(name)
    ps = doc.createInstance("com.sun.star.style.PageStyle")
    families.insertByName(name, ps)
    ps = families.getByName(name)
    a4w, a4h = 21000, 29700
    ps.IsLandscape = sh.landscape
    ps.Width, ps.Height = (a4h, a4w) if sh.landscape else (a4w, a4h)
    ps.LeftMargin = ps.RightMargin = 1200
    ps.TopMargin = 1200
    ps.BottomMargin = 1200
    ps.CenterHorizontally = True
    ps.HeaderIsOn = False
    ps.FooterIsOn = True
    ps.FooterIsShared = True
    footer = ps.RightPageFooterContent
    footer.LeftText.setString("")
    footer.RightText.setString("")
    text = footer.CenterText
    text.setString("")
    cur = text.createTextCursor()
    text.insertString(cur, "Pagina ", False)
    text.insertTextContent(cur, doc.createInstance("com.sun.star.text.TextField.PageNumber"), False)
    text.insertString(cur, " din ", False)
    text.insertTextContent(cur, doc.createInstance("com.sun.star.text.TextField.PageCount"), False)
    ps.RightPageFooterContent = footer
    if sh.fit_width:
        ps.ScaleToPagesX = 1
        ps.ScaleToPagesY = 0
    return name


def draw_sheet(doc, index, sh, formats):
    sheet = doc.Sheets.getByIndex(index)
    sheet.Name = sh.name
    sheet.PageStyle = _page_style(doc, "PS_%d" % index, sh)

    for c, mm in sh.col_widths.items():
        sheet.Columns.getByIndex(c).Width = int(mm * 100)
    for c in sh.hidden_cols:
        sheet.Columns.getByIndex(c).IsVisible = False

    for rng, st in sh.styled_ranges:
        r0, c0, r1, c1 = layout.parse_range(rng)
        target = sheet.getCellRangeByPosition(c0, r0, c1, r1)
        _apply(target, st, formats)
        _borders(sheet, (r0, c0, r1, c1), st)

    for (r, c), (value, st) in sorted(sh.cells.items()):
        cell = sheet.getCellByPosition(c, r)
        _apply(cell, st, formats)
        _borders(sheet, (r, c, r, c), st)

    for rng in sh.merges:
        r0, c0, r1, c1 = layout.parse_range(rng)
        sheet.getCellRangeByPosition(c0, r0, c1, r1).merge(True)

    # Values last: merging never moves or drops them.
    for (r, c), (value, st) in sorted(sh.cells.items()):
        _write_value(sheet.getCellByPosition(c, r), value)

    for r, mm in sh.row_heights.items():
        row = sheet.Rows.getByIndex(r)
        row.OptimalHeight = False
        row.Height = int(mm * 100)

    if sh.repeat_rows:
        first, last = sh.repeat_rows
        addr = CellRangeAddress()
        addr.Sheet = index
        addr.StartColumn = 0
        addr.EndColumn = 0
        addr.StartRow = first - 1
        addr.EndRow = last - 1
        sheet.setTitleRows(addr)
        sheet.setPrintTitleRows(True)
    if sh.print_columns:
        first, last = sh.print_columns.split(":")
        # Whole columns: rows inserted by a report never fall outside the printed area.
        addr = CellRangeAddress()
        addr.Sheet = index
        addr.StartColumn = layout.col_index(first)
        addr.EndColumn = layout.col_index(last)
        addr.StartRow = 0
        addr.EndRow = 65535
        sheet.setPrintAreas((addr,))


def _fixed_properties(doc):
    """Fixed document dates and no author, so that a model regenerated from an unchanged
    description differs only in the save time that LibreOffice stamps on every store."""
    from com.sun.star.util import DateTime
    when = DateTime()
    when.Year, when.Month, when.Day = 2026, 1, 1
    props = doc.DocumentProperties
    props.Author = ""
    props.ModifiedBy = ""
    props.CreationDate = when
    props.ModificationDate = when
    props.PrintDate = when
    props.Generator = ""
    props.EditingDuration = 0


def build(office, wb, out_path):
    doc = office.new_calc()
    try:
        _fixed_properties(doc)
        default = doc.StyleFamilies.getByName("CellStyles").getByName("Default")
        default.CharFontName = "Arial"
        default.CharHeight = 10
        formats = _Formats(doc)
        sheets = doc.Sheets
        while sheets.Count < len(wb.sheets):
            sheets.insertNewByName("Tmp%d" % sheets.Count, sheets.Count)
        while sheets.Count > len(wb.sheets):
            sheets.removeByName(sheets.getByIndex(sheets.Count - 1).Name)
        for i, sh in enumerate(wb.sheets):
            draw_sheet(doc, i, sh, formats)
        doc.CurrentController.setActiveSheet(sheets.getByIndex(0))
        doc.calculateAll()
        store(doc, out_path)
    finally:
        doc.close(True)
