#!/usr/bin/env python3
"""The exercise sheets printed as a teacher prints them: headless chromium to PDF, read back with poppler.

For each language, makes the sheets of three students (--from mixed: a point of each form) and prints
sheet.html to PDF. Checks:
  - the PDF has one A4 page per student (a sheet that runs over its page adds pages);
  - the sheet is printed at full size: the heading "Compute" is as wide on the sheet as on a page that
    holds nothing else under the same style. Content wider than the page makes the browser shrink the
    whole sheet to fit, which keeps it on one page at a size nobody can read;
  - each page has the student's number, the given point, the node records, the map's legend and the last
    field of both answer tables, so that nothing fell off the page.
Exit status 0 when all hold, 1 otherwise (each failure on standard error).
"""
import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys

A4_POINTS = (595.0, 842.0)
TEXTS = {
    "en": {"compute": "Compute", "student": "Student no. ", "nodes": "Data: the node records of your cell",
           "legend": "the point", "last": ("lon87", "dN")},
    "el": {"compute": "Υπολογίστε", "student": "Φοιτητής/τρια αρ. ", "nodes": "Δεδομένα: οι εγγραφές κόμβων",
           "legend": "το σημείο", "last": ("lon87", "dN")},
}


def print_pdf(chromium, html, pdf):
    args = [chromium, "--headless", "--disable-gpu", "--no-pdf-header-footer", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-extensions",
            f"--user-data-dir={pdf.parent / ('profile-' + pdf.stem)}", f"--print-to-pdf={pdf}", html.as_uri()]
    if os.getuid() == 0:
        args.insert(1, "--no-sandbox")  # chromium refuses to start as root otherwise
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    if not pdf.exists():
        raise RuntimeError(f"chromium wrote no {pdf}")


def pages_of(pdftotext, pdf):
    """Each page's words as (text, xMin, xMax) and the page's size, from pdftotext -bbox."""
    out = subprocess.run([pdftotext, "-bbox", str(pdf), "-"], check=True, capture_output=True,
                         text=True).stdout
    pages = []
    for page in out.split("<page ")[1:]:
        size = tuple(float(v) for v in re.match(r'width="([0-9.]+)" height="([0-9.]+)"', page).groups())
        words = [(w, float(x0), float(x1)) for x0, x1, w in
                 re.findall(r'<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>',
                            page)]
        pages.append((size, words))
    return pages


def word_width(words, text):
    for w, x0, x1 in words:
        if w == text:
            return x1 - x0
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exercises", required=True)
    ap.add_argument("--grid", required=True)
    ap.add_argument("--workdir", required=True)
    ap.add_argument("--chromium", default=shutil.which("chromium") or shutil.which("chromium-browser"))
    ap.add_argument("--pdftotext", default=shutil.which("pdftotext"))
    args = ap.parse_args()
    work = pathlib.Path(args.workdir)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = []
    count = 3
    for lang, texts in TEXTS.items():
        out = work / lang
        subprocess.run([args.exercises, "make", "--grid", args.grid, "--count", str(count), "--seed", "2026",
                        "--from", "mixed", "--lang", lang, "--out", str(out), "-q"], check=True)
        sheet = out / "sheet.html"
        pdf = work / f"sheet-{lang}.pdf"
        print_pdf(args.chromium, sheet, pdf)
        pages = pages_of(args.pdftotext, pdf)
        if len(pages) != count:
            failures.append(f"{lang}: {len(pages)} pages for {count} students")
        # The reference: the sheet's own style and the heading alone.
        html = sheet.read_text(encoding="utf-8")
        head = html[: html.index("<body>")]
        reference = work / f"reference-{lang}.html"
        reference.write_text(head + f"<body>\n<h2>{texts['compute']}</h2>\n</body>\n</html>\n", encoding="utf-8")
        reference_pdf = work / f"reference-{lang}.pdf"
        print_pdf(args.chromium, reference, reference_pdf)
        full = word_width(pages_of(args.pdftotext, reference_pdf)[0][1], texts["compute"])
        for number, (size, words) in enumerate(pages, start=1):
            if abs(size[0] - A4_POINTS[0]) > 2 or abs(size[1] - A4_POINTS[1]) > 2:
                failures.append(f"{lang} page {number}: {size[0]} x {size[1]} pt, not A4")
            width = word_width(words, texts["compute"])
            if width is None or full is None:
                failures.append(f"{lang} page {number}: no heading '{texts['compute']}'")
            elif abs(width / full - 1) > 0.01:
                failures.append(f"{lang} page {number}: printed at {100 * width / full:.0f} % of its size")
            text = " ".join(w for w, _, _ in words)
            for expected in (texts["student"] + str(number), texts["nodes"], texts["legend"], *texts["last"]):
                if expected not in text:
                    failures.append(f"{lang} page {number}: no '{expected}'")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
