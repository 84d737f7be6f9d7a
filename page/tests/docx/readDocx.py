"""Reads a Word file with python-docx and prints its paragraphs as JSON.

Each paragraph: its style id (none when the paragraph names none), its list
level and numbering format, spacing before and after in twentieths of a point,
and its runs with text, bold, italic, size in half-points and colour.
"""
import json
import sys

import docx
from docx.oxml.ns import qn


def numbering_format(document, num_id):
    numbering = document.part.numbering_part.element
    for num in numbering.findall(qn("w:num")):
        if num.get(qn("w:numId")) == num_id:
            abstract_id = num.find(qn("w:abstractNumId")).get(qn("w:val"))
            for abstract in numbering.findall(qn("w:abstractNum")):
                if abstract.get(qn("w:abstractNumId")) == abstract_id:
                    level = abstract.find(qn("w:lvl"))
                    return level.find(qn("w:numFmt")).get(qn("w:val"))
    return None


def describe(document, paragraph):
    properties = paragraph._p.pPr
    style = None
    bullet = None
    if properties is not None:
        if properties.pStyle is not None:
            style = properties.pStyle.val
        if properties.numPr is not None:
            bullet = {
                "level": properties.numPr.ilvl.val,
                "format": numbering_format(document, str(properties.numPr.numId.val)),
            }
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
