#!/usr/bin/env python3
"""Writes the German texts of tools/de_translations.py into translations/scrivo_de.ts.

Run after lupdate (cmake --build build --target update_translations); prints every source text
that has no German yet and exits 1 then, so a new text cannot slip through untranslated.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from de_translations import GERMAN  # noqa: E402

ts = Path(__file__).parent.parent / "translations" / "scrivo_de.ts"
tree = ET.parse(ts)
missing = []
for message in tree.getroot().iter("message"):
    source = message.find("source").text or ""
    translation = message.find("translation")
    german = GERMAN.get(source)
    if german is None:
        missing.append(source)
        continue
    translation.attrib.pop("type", None)
    for child in list(translation):
        translation.remove(child)
    if message.get("numerus") == "yes":
        forms = german if isinstance(german, list) else [german, german]
        translation.text = None
        for form in forms:
            ET.SubElement(translation, "numerusform").text = form
    else:
        translation.text = german
ET.indent(tree, space="    ")
with open(ts, "wb") as out:
    out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
    tree.write(out, encoding="utf-8", xml_declaration=False)
    out.write(b"\n")
for source in missing:
    print(f"no German for: {source!r}")
sys.exit(1 if missing else 0)
