"""Small RTF writer for the delivered document models.

The program fills a model line by line: its header is everything before the first line holding
"\\pard", its body runs from there to the closing brace, and a placeholder such as [Nume1] must
stand whole inside one line and one run of formatting. This writer keeps to that: every paragraph
and every table cell is one balanced line, fixed text is escaped (\\'xx in code page 1250) while
placeholders pass through as plain ASCII text, and the header carries A4 page setup,
\\ansicpg1250 and fonts with \\fcharset238 so that the raw 1250 bytes the program inserts show as
Romanian letters.

Inline markup in texts: **bold**, //italic//, __underlined__ (not nested across each other).
"""

import re

PAGE_WIDTH = 11906  # A4 in twips
PAGE_HEIGHT = 16838
MARGIN_LEFT = 1418  # 2.5 cm
MARGIN_RIGHT = 1134  # 2 cm
MARGIN_TOP = 1134
MARGIN_BOTTOM = 1134
TEXT_WIDTH = PAGE_WIDTH - MARGIN_LEFT - MARGIN_RIGHT

PLACEHOLDER = re.compile(r"\[[A-Za-z0-9]+\]")


def escape(text):
    """Fixed text as RTF: specials escaped, non-ASCII as \\'xx of code page 1250."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\u00a0":
            out.append("\\~")
        elif ord(ch) < 128:
            out.append(ch)
        else:
            # comma-below s and t are written as the cedilla letters that 1250 holds
            ch = {"\u0219": "\u015f", "\u021b": "\u0163", "\u0218": "\u015e", "\u021a": "\u0162"}.get(ch, ch)
            out.append("\\'%02x" % ch.encode("cp1250")[0])
    return "".join(out)


def inline(text):
    """Escapes text and turns the inline markup into RTF groups."""
    parts = re.split(r"(\*\*|//|__)", text)
    out = []
    open_marks = []
    codes = {"**": "\\b", "//": "\\i", "__": "\\ul"}
    for part in parts:
        if part in codes:
            if open_marks and open_marks[-1] == part:
                open_marks.pop()
                out.append("}")
            else:
                open_marks.append(part)
                out.append("{" + codes[part] + " ")
        else:
            out.append(escape(part))
    assert not open_marks, "unbalanced markup in: " + text
    return "".join(out)


class Document:
    def __init__(self, title, font="Times New Roman", size=11):
        self.title = title
        self.font = font
        self.size = size * 2
        self.lines = []

    # -- paragraphs ---------------------------------------------------------------------------
    def para(self, text="", align="j", size=None, before=0, after=80, indent=0, first=0,
             keep=False, line=None):
        fs = size * 2 if size else self.size
        spacing = "\\sl%d\\slmult1" % line if line else ""
        keepn = "\\keepn" if keep else ""
        self.lines.append(
            "\\pard\\plain\\q%s\\sb%d\\sa%d\\li%d\\fi%d%s%s\\f0\\fs%d %s\\par"
            % (align, before, after, indent, first, spacing, keepn, fs, inline(text)))

    def heading(self, text, before=160, after=80):
        self.para("**" + text + "**", align="l", before=before, after=after, keep=True)

    def title_block(self, text, size=14, before=120, after=60):
        self.para("**" + text + "**", align="c", size=size, before=before, after=after)

    def blank(self, after=0, size=None):
        self.para("", after=after, size=size)

    def page_break(self):
        self.lines.append("\\pard\\plain\\f0\\fs%d\\page" % self.size)

    # -- tables -------------------------------------------------------------------------------
    def table(self, widths, rows, size=9, header_rows=1, borders=True, align=None,
              bold_header=True, left=0, height=0):
        """rows: lists of cell texts; widths in twips; align: one letter per column."""
        align = align or ["l"] * len(widths)
        for r, row in enumerate(rows):
            cells = []
            x = left
            for w in widths:
                x += w
                border = ("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                          "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10") if borders else ""
                cells.append("%s\\clvertalc\\cellx%d" % (border, x))
            trh = "\\trrh%d" % height if height else ""
            header = "\\trhdr" if r < header_rows else ""
            self.lines.append("\\trowd\\trgaph60\\trleft%d\\trkeep%s%s%s" % (left, trh, header,
                                                                       "".join(cells)))
            for c, text in enumerate(row):
                bold = bold_header and r < header_rows
                body = inline("**" + text + "**" if bold and text else text)
                a = "c" if bold else align[c]
                self.lines.append("\\pard\\plain\\intbl\\q%s\\sb20\\sa20\\f0\\fs%d %s\\cell"
                                  % (a, size * 2, body))
            self.lines.append("\\row")
        self.lines.append("\\pard\\plain\\f0\\fs%d" % self.size)

    # -- output -------------------------------------------------------------------------------
    def render(self):
        header = [
            "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1048",
            "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset238 %s;}{\\f1\\fswiss\\fprq2\\fcharset238 Arial;}}"
            % self.font,
            "{\\colortbl;\\red0\\green0\\blue0;}",
            "{\\info{\\title %s}{\\author Terragest}}" % escape(self.title),
            "\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d\\widowctrl\\viewkind1"
            % (PAGE_WIDTH, PAGE_HEIGHT, MARGIN_LEFT, MARGIN_RIGHT, MARGIN_TOP, MARGIN_BOTTOM),
        ]
        for line in header:
            assert "\\pard" not in line
        # The body opens with a paragraph mark, so the header ends right before it.
        body = ["\\pard\\plain\\f0\\fs%d" % self.size] + list(self.lines)
        for line in body:
            depth = 0
            i = 0
            while i < len(line):
                if line[i] == "\\":
                    i += 2
                    continue
                depth += {"{": 1, "}": -1}.get(line[i], 0)
                assert depth >= 0, line
                i += 1
            assert depth == 0, "unbalanced line: " + line
        text = "\r\n".join(header + body + ["}"]) + "\r\n"
        text.encode("ascii")  # everything non-ASCII is escaped
        return text.encode("ascii")

    def placeholders(self):
        found = []
        for line in self.lines:
            found += PLACEHOLDER.findall(line)
        return found
