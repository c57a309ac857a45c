#!/usr/bin/env python3
"""Checks that the windows' catalogues are in step with the sources.

Runs lupdate over src/gui into scratch copies of the .ts files: a text of
the sources that a catalogue lacks, a text the sources no longer have, or a
message left unfinished fails, naming the text; so does a translation whose
%1, %2 ... differ from its source's, or that holds message markup (a
catalogue garbled by an edit).

    check_translations.py LUPDATE SOURCE_DIR
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def messages(path):
    """(context, source) -> type attribute of the translation ('' when finished)."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "missing"
            if translation is not None and not kind and not (translation.text or ""):
                kind = "empty"
            source = message.findtext("source") or ""
            text = translation.text or "" if translation is not None else ""
            if not kind and ("<source>" in text or "<translation>" in text):
                kind = "garbled"
            elif not kind and sorted(re.findall(r"%\d", source)) != sorted(re.findall(r"%\d", text)):
                kind = "placeholders differ"
            found[(name, source)] = kind
    return found


def main():
    lupdate, root = sys.argv[1], pathlib.Path(sys.argv[2])
    catalogues = sorted((root / "src/gui/translations").glob("*.ts"))
    if not catalogues:
        print("no catalogue in src/gui/translations")
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        for ts in catalogues:
            copy = pathlib.Path(scratch) / ts.name
            shutil.copy(ts, copy)
            subprocess.run([lupdate, "-silent", "-I", str(root / "src"), "-no-obsolete", "-locations", "none",
                            str(root / "src/gui"), "-ts", str(copy)], check=True)
            before, after = messages(ts), messages(copy)
            for key in sorted(after.keys() - before.keys(), key=str):
                problems.append(f"{ts.name}: new text of the sources not in the catalogue: {key}")
            for key in sorted(before.keys() - after.keys(), key=str):
                problems.append(f"{ts.name}: text the sources no longer have: {key}")
            for key, kind in sorted(before.items(), key=str):
                if kind:
                    problems.append(f"{ts.name}: {kind}: {key}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
