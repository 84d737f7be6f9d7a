#!/usr/bin/env python3
"""Prints the npm packages whose code the page's bundle holds, with their licences.

Reads the production dependency tree of page/ (npm ls --omit=dev) and adds the
build tools whose output is part of the bundle (Tailwind's base styles)."""
import json
import pathlib
import re
import subprocess
import sys

page = pathlib.Path(sys.argv[1])
# Their output, not their code, is in the bundle, so the production tree leaves them out.
generated_into_bundle = ["tailwindcss"]

tree = json.loads(
    subprocess.run(
        ["npm", "ls", "--omit=dev", "--all", "--json", "--long"],
        cwd=page, check=True, capture_output=True, text=True,
    ).stdout
)

packages = {}


def walk(node):
    for name, child in (node.get("dependencies") or {}).items():
        if "version" not in child:
            sys.exit(f"page-licences: {name} is missing from node_modules")
        packages[(name, child["version"])] = pathlib.Path(child["path"])
        walk(child)


walk(tree)
for name in generated_into_bundle:
    folder = page / "node_modules" / name
    packages[(name, json.loads((folder / "package.json").read_text())["version"])] = folder


def licence_of(manifest):
    licence = manifest.get("license") or manifest.get("licenses")
    if isinstance(licence, list):
        licence = " or ".join(item.get("type", "") if isinstance(item, dict) else item for item in licence)
    if isinstance(licence, dict):
        licence = licence.get("type")
    if not licence:
        sys.exit(f"page-licences: {manifest.get('name')} declares no licence")
    return licence


def copyright_lines(folder):
    lines = []
    for file in sorted(folder.glob("LICEN[CS]E*")) + sorted(folder.glob("COPYING*")):
        for line in file.read_text(errors="replace").splitlines():
            line = line.strip()
            if re.match(r"^(Copyright\s*(\(c\)|©)?\s*\d{4}|Copyright\s*(\(c\)|©)|\(c\)\s*\d{4}|©\s*\d{4})", line, re.I) and line not in lines:
                lines.append(line)
    return lines


def licence_text(folder):
    files = sorted(folder.glob("LICEN[CS]E*")) + sorted(folder.glob("COPYING*"))
    return files[0].read_text(errors="replace").strip() if files else None


texts = {}
for (name, version), folder in sorted(packages.items()):
    licence = licence_of(json.loads((folder / "package.json").read_text()))
    print(f"Package: {name} {version}")
    print(f"License: {licence}")
    for line in copyright_lines(folder):
        print(f" {line}")
    print()
    if licence not in texts and licence_text(folder):
        texts[licence] = (name, licence_text(folder))

# Each licence's terms once, as the first package that has it words them.
for licence, (name, text) in sorted(texts.items()):
    print(f"License: {licence} (as worded by {name})")
    for line in text.splitlines():
        print(f" {line.rstrip()}" if line.strip() else " .")
    print()
