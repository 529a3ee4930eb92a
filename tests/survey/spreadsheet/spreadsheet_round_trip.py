#!/usr/bin/env python3
"""The converter's output opened by a spreadsheet whose import language is Greek.

Runs the writer (which makes default.csv, as the converter writes today, and greek.csv, with ';' between
fields and ',' as decimal mark), converts both with LibreOffice's headless spreadsheet, importing them with
the Greek language, and reads the cells back from the flat XML document:
  - in greek.csv every number must be a numeric cell of the same value, every other field a text cell;
  - in default.csv the 3-decimal values must come out 1000 times too large, which shows that the Greek
    import language was in effect (without it the first check would prove nothing).
  - opened with formulas evaluated, no id cell of sheet.csv (the --spreadsheet form) is a formula: each
    is the text as written, its leading apostrophe included, and the negative number -7 is a number;
    while in unguarded.csv the id =1+2 does run as a formula (without it the check would prove nothing).
Exit status 0 when all hold, 1 when not, 77 (skipped) when LibreOffice is not installed.
"""
import argparse
import csv
import pathlib
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}
GREEK = 1032  # the language of the import: Greek (Greece)


def convert(soffice, csv_path, separator, workdir, formulas=False):
    """The sheet of csv_path as rows of (type, value, text) cells; with formulas, a formula cell's type is
    "formula"."""
    # The 13th token of the filter's options evaluates formulas as the file is read.
    options = f"CSV:{ord(separator)},34,76,1,,{GREEK}" + (",false,false,false,false,false,true" if formulas else "")
    subprocess.run(
        [soffice, f"-env:UserInstallation={(workdir / 'profile').as_uri()}", "--headless",
         f"--infilter={options}", "--convert-to", "fods", "--outdir", str(workdir), str(csv_path)],
        check=True, timeout=240, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    tree = ET.parse(workdir / (csv_path.stem + ".fods"))
    rows = []
    for row in tree.iter(f"{{{NS['table']}}}table-row"):
        cells = []
        for cell in row.findall("table:table-cell", NS):
            repeat = int(cell.get(f"{{{NS['table']}}}number-columns-repeated", "1"))
            kind = cell.get(f"{{{NS['office']}}}value-type")
            value = cell.get(f"{{{NS['office']}}}value")
            text = "\n".join("".join(p.itertext()) for p in cell.findall("text:p", NS))
            if cell.get(f"{{{NS['table']}}}formula"):
                kind = "formula"
            cells.extend([(kind, value, text)] * min(repeat, 64))
        rows.append(cells)
    return rows


def check_greek(sheet, csv_path):
    failures = []
    with open(csv_path, newline="", encoding="utf-8") as f:
        for r, row in enumerate(csv.reader(f, delimiter=";")):
            for c, field in enumerate(row):
                kind, value, text = sheet[r][c] if c < len(sheet[r]) else (None, None, "")
                where = f"row {r + 1}, column {c + 1} {field!r}"
                # The window writes 0 in some patterns as ".000", which here is ",000".
                if re.fullmatch(r"-?(\d+(,\d+)?|,\d+)", field):
                    expected = float(field.replace(",", "."))
                    if kind != "float" or abs(float(value) - expected) > 1e-9 * max(1.0, abs(expected)):
                        failures.append(f"{where}: read as {kind} {value or text!r}, expected the number {expected}")
                elif field == "":
                    if kind is not None:
                        failures.append(f"{where}: an empty field read as {kind} {value or text!r}")
                elif kind != "string" or text != field:
                    failures.append(f"{where}: read as {kind} {value or text!r}, expected that text")
    return failures


def check_default_misread(sheet):
    # Row 2 is the first point; its E07 of 476543.210 is column 5.
    kind, value, _ = sheet[1][4]
    if kind == "float" and float(value) == 476543210.0:
        return []
    return [f"default.csv: E07 476543.210 read as {kind} {value!r}, not 476543210: the Greek import language "
            "was not applied"]


def check_formulas(sheet, unguarded):
    failures = []
    ids = [row[0] for row in sheet[1:5]]
    expected = [("string", "'=1+2"), ("string", "'-2+3"), ("string", "'@SUM(1)"), ("float", "-7")]
    for (kind, _, text), (want_kind, want_text) in zip(ids, expected):
        if kind != want_kind or text != want_text:
            failures.append(f"sheet.csv: the id {want_text!r} read as {kind} {text!r}")
    if unguarded[1][0][0] != "formula":
        failures.append(f"unguarded.csv: the id =1+2 read as {unguarded[1][0]}, not as a formula: formulas were "
                        "not evaluated, so sheet.csv proves nothing")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--writer", required=True)
    parser.add_argument("--grid", required=True)
    parser.add_argument("--workdir", required=True)
    args = parser.parse_args()
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        print("skipped: LibreOffice (soffice) is not installed")
        return 77
    workdir = pathlib.Path(args.workdir)
    shutil.rmtree(workdir, ignore_errors=True)
    workdir.mkdir(parents=True)
    subprocess.run([args.writer, args.grid, str(workdir)], check=True, timeout=60)
    failures = check_greek(convert(soffice, workdir / "greek.csv", ";", workdir), workdir / "greek.csv")
    failures += check_default_misread(convert(soffice, workdir / "default.csv", ",", workdir))
    failures += check_formulas(convert(soffice, workdir / "sheet.csv", ";", workdir, True),
                               convert(soffice, workdir / "unguarded.csv", ";", workdir, True))
    for failure in failures:
        print(failure)
    print(f"spreadsheet round trip: {'failed' if failures else 'every cell as written'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
