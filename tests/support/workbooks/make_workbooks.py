#!/usr/bin/python3
"""Writes the record workbooks that the tests open (run once; the files are kept in git).

far_corner.xlsx     "Standard" holds a single cell, at XFD1048576, the sheet's last cell
wide_rows.xlsx      "Standard" holds 3,000 rows, each with one cell at column XFD
rows_without_r.xlsx "Standard" has rows without their row number and cells without their
                    reference; its parts lie elsewhere than usual, named only by the relations
openpyxl.xlsx       both sheets written by openpyxl, as an office program saves them

Workbooks that no spreadsheet program writes, each of which the reader refuses as damaged:
doctype_sheet.xlsx  the sheet declares a document type whose entity fills every cell with 240 KiB
                    of text
doctype_texts.xlsx  the workbook's texts declare a document type and use its entity
doctype_book.xlsx   the workbook part declares a document type
doctype_rels.xlsx   the package's relations declare a document type
long_shared.xlsx    a cell takes a text of the workbook's list one character longer than a
                    cell may be (MAX_CELL_TEXT), in two runs
long_inline.xlsx    an inline text one character too long
long_value.xlsx     a formula's text one character too long
huge_shared.xlsx    one text of 1 MiB in the workbook's list, taken by every cell
and the longest cells it still reads:
at_bound.xlsx       a text of the list (in two runs), an inline text of accented letters and a
                    formula's text, each MAX_CELL_TEXT characters long
"""

import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def rels(entries):
    body = "".join(
        '<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % (i, REL, t, target)
        for i, t, target in entries)
    return '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">%s</Relationships>' % (
        PKG, body)


def sheet(rows_xml):
    return ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s'
            '</sheetData></worksheet>' % (MAIN, rows_xml))


def write(name, book_part, parts):
    """A package whose workbook part is book_part; parts maps paths to their XML (the package's
    relations too, when they are not the usual ones)."""
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.'
             'org/package/2006/content-types"><Default Extension="rels" ContentType="application/'
             'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
             'ContentType="application/xml"/></Types>')
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        # A fixed date, so that the files come out the same each time the script runs.
        def add(path, xml):
            z.writestr(zipfile.ZipInfo(path, (2024, 1, 1, 0, 0, 0)), xml, zipfile.ZIP_DEFLATED)
        add("[Content_Types].xml", types)
        for path, xml in {"_rels/.rels": rels([("rId1", "officeDocument", book_part)]),
                          **parts}.items():
            add(path, xml)


def workbook(sheet_targets):
    sheets = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                     for i, (n, _) in enumerate(sheet_targets))
    return ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>%s'
            '</sheets></workbook>' % (MAIN, REL, sheets))


def plain(name, standard_rows, texts=None, doctypes=None):
    """The two record sheets. texts lists the <si> elements of the workbook's texts, if it has
    them; doctypes maps a part's path to a document type declaration written at its top."""
    targets = [("Standard", "worksheets/sheet1.xml"), ("event", "worksheets/sheet2.xml")]
    book_rels = [("rId%d" % (i + 1), "worksheet", t) for i, (_, t) in enumerate(targets)]
    parts = {
        "_rels/.rels": rels([("rId1", "officeDocument", "xl/workbook.xml")]),
        "xl/workbook.xml": workbook(targets),
        "xl/_rels/workbook.xml.rels": rels(
            book_rels + ([("rId3", "sharedStrings", "sharedStrings.xml")] if texts else [])),
        "xl/worksheets/sheet1.xml": sheet(standard_rows),
        "xl/worksheets/sheet2.xml": sheet(""),
    }
    if texts:
        parts["xl/sharedStrings.xml"] = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s">'
                                         '%s</sst>' % (MAIN, "".join(texts)))
    for path, doctype in (doctypes or {}).items():
        parts[path] = parts[path].replace("?>", "?>" + doctype, 1)
    write(name, "xl/workbook.xml", parts)


plain("far_corner.xlsx", '<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>')
plain("wide_rows.xlsx", "".join('<row r="%d"><c r="XFD%d"><v>1</v></c></row>' % (r, r)
                                for r in range(1, 3001)))

# Rows 1 to 4 without numbers, then row 6, then one more without: row 7. The cells of the
# second row follow one another without references; an empty cell is held by no text.
targets = [("event", "sheets/e.xml"), ("Standard", "sheets/s.xml")]
write("rows_without_r.xlsx", "book/main.xml", {
    "book/main.xml": workbook(targets),
    "book/_rels/main.xml.rels": rels(
        [("rId1", "worksheet", "sheets/e.xml"), ("rId2", "worksheet", "/book/sheets/s.xml"),
         ("rId3", "sharedStrings", "../texts/strings.xml")]),
    "texts/strings.xml": ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="3" '
                          'uniqueCount="3"><si><t>Index</t></si><si><t>Channel</t></si>'
                          '<si><r><t>Val</t></r><r><t>ue</t></r></si></sst>' % MAIN),
    "book/sheets/s.xml": sheet(
        '<row><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
        '<c r="C1" t="s"><v>2</v></c></row>'
        '<row><c><v>0</v></c><c><v>3</v></c><c t="inlineStr"><is><t>+1.5</t></is></c></row>'
        '<row><c r="A3"><v>1</v></c><c r="B3" s="1"/><c r="C3" t="str"><v>-2</v></c></row>'
        '<row><c r="A4"><v>2</v></c><c r="B4"><v>0</v></c><c r="C4" t="str"><v>+0</v></c></row>'
        '<row r="6"><c r="A6"><v>4</v></c><c r="B6"><v>1</v></c><c r="C6" t="str"><v>+7</v></c>'
        '</row>'
        '<row><c><v>5</v></c><c><v>2</v></c><c t="str"><v>+8</v></c></row>'),
    "book/sheets/e.xml": sheet(""),
})

# The longest text of a cell that the reader takes (platform::kMaxCellText).
MAX_CELL_TEXT = 256


def cell_rows(rows, columns, cell):
    return "".join('<row r="%d">%s</row>' % (r, cell * columns) for r in range(1, rows + 1))


def inline(text, ref=None):
    return '<c%s t="inlineStr"><is><t>%s</t></is></c>' % (' r="%s"' % ref if ref else "", text)


def runs(*texts):
    return "<si>%s</si>" % "".join("<r><t>%s</t></r>" % t for t in texts)


# &c; stands for 3,072 characters, within what a reader lets one entity expand to; a cell that
# uses it 80 times holds 240 KiB.
ENTITIES = '<!ENTITY a "%s"><!ENTITY b "%s"><!ENTITY c "%s">' % ("x" * 64, "&a;" * 16, "&b;" * 3)
plain("doctype_sheet.xlsx", cell_rows(10, 3, inline("&c;" * 80)),
      doctypes={"xl/worksheets/sheet1.xml": "<!DOCTYPE worksheet [%s]>" % ENTITIES})
plain("doctype_texts.xlsx", '<row r="1"><c r="A1" t="s"><v>0</v></c></row>',
      texts=["<si><t>&e;</t></si>"],
      doctypes={"xl/sharedStrings.xml": '<!DOCTYPE sst [<!ENTITY e "Index">]>'})
plain("doctype_book.xlsx", '<row r="1"><c r="A1"><v>1</v></c></row>',
      doctypes={"xl/workbook.xml": "<!DOCTYPE workbook>"})
plain("doctype_rels.xlsx", '<row r="1"><c r="A1"><v>1</v></c></row>',
      doctypes={"_rels/.rels": "<!DOCTYPE Relationships>"})

half = MAX_CELL_TEXT // 2
plain("long_shared.xlsx", '<row r="1"><c r="A1" t="s"><v>0</v></c></row>',
      texts=[runs("a" * half, "b" * (MAX_CELL_TEXT - half + 1))])
plain("long_inline.xlsx", '<row r="1">%s</row>' % inline("c" * (MAX_CELL_TEXT + 1)))
plain("long_value.xlsx",
      '<row r="1"><c r="A1" t="str"><v>%s</v></c></row>' % ("d" * (MAX_CELL_TEXT + 1)))
plain("huge_shared.xlsx", cell_rows(100, 8, '<c t="s"><v>0</v></c>'),
      texts=["<si><t>%s</t></si>" % ("e" * (1 << 20))])
plain("at_bound.xlsx",
      '<row r="1"><c r="A1" t="s"><v>0</v></c>%s<c r="C1" t="str"><v>%s</v></c></row>' % (
          inline("\u00e9" * MAX_CELL_TEXT, "B1"), "d" * MAX_CELL_TEXT),
      texts=[runs("a" * half, "b" * (MAX_CELL_TEXT - half))])

import openpyxl  # noqa: E402  (only this workbook needs it)

wb = openpyxl.Workbook()
standard = wb.active
standard.title = "Standard"
for row in [("Index", "Channel", "Value"), (0, 0, "+1000"), (1, 3, "-12.25"), (2, 7, "+0.5")]:
    standard.append(row)
event = wb.create_sheet("event")
for row in [("Index", "Channel", "Value", "Event number"), (0, 3, "-12.25", "4294967295")]:
    event.append(row)
wb.save(os.path.join(HERE, "openpyxl.xlsx"))
