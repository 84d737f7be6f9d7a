"""Reads a Word file with python-docx and prints its paragraphs as JSON.

Each paragraph: its style id (none when the paragraph names none), its list
level, numbering instance and that instance's format, level text and start, spacing before and
after and left indent in twentieths of a point, its left border's colour, and its
runs with text, bold, italic, size in half-points and colour.
"""
import json
import sys

import docx
from docx.oxml.ns import qn


def numbering_level(document, num_id):
    numbering = document.part.numbering_part.element
    for num in numbering.findall(qn("w:num")):
        if num.get(qn("w:numId")) == num_id:
            abstract_id = num.find(qn("w:abstractNumId")).get(qn("w:val"))
            override = num.find(qn("w:lvlOverride") + "/" + qn("w:startOverride"))
            for abstract in numbering.findall(qn("w:abstractNum")):
                if abstract.get(qn("w:abstractNumId")) == abstract_id:
                    level = abstract.find(qn("w:lvl"))
                    text = level.find(qn("w:lvlText"))
                    start = override if override is not None else level.find(qn("w:start"))
                    return {
                        "format": level.find(qn("w:numFmt")).get(qn("w:val")),
                        "text": text.get(qn("w:val")) if text is not None else None,
                        "start": int(start.get(qn("w:val"))) if start is not None else None,
                    }
    return {"format": None, "text": None, "start": None}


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
            bullet = {"level": properties.numPr.ilvl.val, "numId": num_id, **numbering_level(document, num_id)}
        left = properties.find(qn("w:pBdr") + "/" + qn("w:left"))
        if left is not None:
            border = left.get(qn("w:color"))
    fmt = paragraph.paragraph_format
    runs = []
    for run in paragraph.runs:
        runs.append(
            {
                "text": run.text,
                "bold": bool(run.bold),
                "italic": bool(run.italic),
                "size": round(run.font.size.pt * 2) if run.font.size is not None else None,
                "color": str(run.font.color.rgb) if run.font.color.type is not None else None,
                "font": run.font.name,
            }
        )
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
        result[path] = {
            "sections": len(document.sections),
            "paragraphs": [describe(document, paragraph) for paragraph in document.paragraphs],
        }
    json.dump(result, sys.stdout, ensure_ascii=False)


main()
