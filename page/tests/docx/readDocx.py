"""Reads a Word file with python-docx and prints its paragraphs and tables as JSON.

Each paragraph: its style id (none when the paragraph names none), its list
level, numbering instance and that level's format, text and start, spacing before and
after and left indent in twentieths of a point, its left border's colour, and its
runs with text, bold, italic, underline, size in half-points, colour, the hyperlink
target they are part of and the picture they hold (size in EMU, alternative text,
media type and byte count). Each table: its width, borders, header rows and cells.
"""
import json
import sys

import docx
from docx.oxml.ns import qn
from docx.text.run import Run

DRAWING = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
BLIP = "{http://schemas.openxmlformats.org/drawingml/2006/main}blip"
EMBED = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}embed"


def numbering_level(document, num_id, ilvl):
    numbering = document.part.numbering_part.element
    for num in numbering.findall(qn("w:num")):
        if num.get(qn("w:numId")) == num_id:
            abstract_id = num.find(qn("w:abstractNumId")).get(qn("w:val"))
            override = num.find(qn("w:lvlOverride") + "/" + qn("w:startOverride"))
            for abstract in numbering.findall(qn("w:abstractNum")):
                if abstract.get(qn("w:abstractNumId")) == abstract_id:
                    level = next(
                        lvl for lvl in abstract.findall(qn("w:lvl")) if lvl.get(qn("w:ilvl")) == str(ilvl)
                    )
                    text = level.find(qn("w:lvlText"))
                    start = override if override is not None else level.find(qn("w:start"))
                    return {
                        "format": level.find(qn("w:numFmt")).get(qn("w:val")),
                        "text": text.get(qn("w:val")) if text is not None else None,
                        "start": int(start.get(qn("w:val"))) if start is not None else None,
                    }
    return {"format": None, "text": None, "start": None}


def picture(document, run):
    inline = run._r.find(qn("w:drawing") + "/" + DRAWING + "inline")
    if inline is None:
        return None
    extent = inline.find(DRAWING + "extent")
    properties = inline.find(DRAWING + "docPr")
    part = document.part.related_parts[inline.find(".//" + BLIP).get(EMBED)]
    return {
        "width": int(extent.get("cx")),
        "height": int(extent.get("cy")),
        "description": properties.get("descr"),
        "title": properties.get("title"),
        "contentType": part.content_type,
        "bytes": len(part.blob),
    }


def describe_run(document, run, link):
    return {
        "text": run.text,
        "bold": bool(run.bold),
        "italic": bool(run.italic),
        "underline": bool(run.underline),
        "size": round(run.font.size.pt * 2) if run.font.size is not None else None,
        "color": str(run.font.color.rgb) if run.font.color.type is not None else None,
        "font": run.font.name,
        "link": link,
        "image": picture(document, run),
    }


def describe_table(document, table):
    properties = table._tbl.tblPr
    width = properties.find(qn("w:tblW"))
    borders = properties.find(qn("w:tblBorders"))
    return {
        "width": {"type": width.get(qn("w:type")), "size": width.get(qn("w:w"))},
        "borders": {
            side.tag.split("}")[1]: {"style": side.get(qn("w:val")), "color": side.get(qn("w:color"))}
            for side in (borders if borders is not None else [])
        },
        "headerRows": [
            index
            for index, row in enumerate(table.rows)
            if row._tr.trPr is not None and row._tr.trPr.find(qn("w:tblHeader")) is not None
        ],
        "rows": [[[describe(document, p) for p in cell.paragraphs] for cell in row.cells] for row in table.rows],
    }


def describe(document, paragraph):
    properties = paragraph._p.pPr
    style = None
    bullet = None
    border = None
    if properties is not None:
        if properties.pStyle is not None:
            style = properties.pStyle.val
        if properties.numPr is not None:
            num_id = str(properties.numPr.numId.val)
            ilvl = properties.numPr.ilvl.val
            bullet = {"level": ilvl, "numId": num_id, **numbering_level(document, num_id, ilvl)}
        left = properties.find(qn("w:pBdr") + "/" + qn("w:left"))
        if left is not None:
            border = left.get(qn("w:color"))
    fmt = paragraph.paragraph_format
    runs = []
    for child in paragraph._p:
        if child.tag == qn("w:r"):
            runs.append(describe_run(document, Run(child, paragraph), None))
        elif child.tag == qn("w:hyperlink"):
            target = document.part.rels[child.get(qn("r:id"))].target_ref
            for r in child.findall(qn("w:r")):
                runs.append(describe_run(document, Run(r, paragraph), target))
    return {
        "style": style,
        "styleName": paragraph.style.name,
        "bullet": bullet,
        "before": fmt.space_before.twips if fmt.space_before is not None else None,
        "after": fmt.space_after.twips if fmt.space_after is not None else None,
        "indent": fmt.left_indent.twips if fmt.left_indent is not None else None,
        "leftBorder": border,
        "runs": runs,
    }


def main():
    result = {}
    for path in sys.argv[1:]:
        document = docx.Document(path)
        body = document.element.body
        result[path] = {
            "sections": len(document.sections),
            "paragraphs": [describe(document, paragraph) for paragraph in document.paragraphs],
            "tables": [describe_table(document, table) for table in document.tables],
            # The body's order: "p" for a paragraph, "table" for a table.
            "order": [
                "p" if child.tag == qn("w:p") else "table" for child in body if child.tag in (qn("w:p"), qn("w:tbl"))
            ],
        }
    json.dump(result, sys.stdout, ensure_ascii=False)


main()
