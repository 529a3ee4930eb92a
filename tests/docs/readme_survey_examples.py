#!/usr/bin/env python3
"""Runs every example of the README's section "Files from spreadsheets, GNSS receivers and other tools" and
compares what it writes with what the README shows.

Each ```sh block of the section is one command, written to run from the top of the source tree after a
release build. It is run in a scratch folder with build/release/ standing for the build folder and
docs/survey-files/ for the example files. The ```text block after it is the CSV: the file named by -o, or
else the standard output. A ```text block right after a line "Standard error:" is the standard error.

Usage: readme_survey_examples.py --source DIR --build DIR --workdir DIR
"""
import os
import re
import shlex
import subprocess
import sys

import readme_support

SECTION = "## Files from spreadsheets, GNSS receivers and other tools"


def blocks(text):
    """The fenced blocks of the section in order: (kind, body, the line before the block)."""
    start = text.index(SECTION)
    end = text.find("\n## ", start + len(SECTION))
    section = text[start:end if end >= 0 else len(text)]
    found = []
    last = 0
    for m in re.finditer(r"(?m)^```(\w+)\n(.*?)^```$", section, re.S):
        paragraph = section[last:m.start()].strip().split("\n\n")[-1]
        found.append((m.group(1), m.group(2), paragraph.rsplit("\n", 1)[-1], paragraph))
        last = m.end()
    return found


def shown_file(source, paragraph):
    """The text of the example file that a paragraph such as "`docs/survey-files/gnss.csv`, ..." introduces,
    line ends as LF; None when the paragraph names none."""
    m = re.match(r"`(docs/survey-files/[^`]+)`", paragraph)
    if not m:
        return None
    with open(os.path.join(source, m.group(1)), "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("cp1253")
    return text.replace("\r\n", "\n")


def main():
    args = readme_support.arguments()
    source = args.source
    build = args.build
    os.makedirs(args.workdir, exist_ok=True)
    readme = readme_support.readme(source)

    def local(word):
        return readme_support.local_word(word, source, build)

    failures = []
    commands = 0
    found = blocks(readme)
    k = 0
    while k < len(found):
        kind, body, _, paragraph = found[k]
        k += 1
        if kind != "sh":
            shown = shown_file(source, paragraph)
            if shown is not None and shown != body:
                failures.append(f"{paragraph}\n  README shows:\n{body}\n  the file holds:\n{shown}")
            continue
        commands += 1
        words = [local(w) for w in shlex.split(body.replace("\\\n", " "))]
        output = words[words.index("-o") + 1] if "-o" in words else None
        run = subprocess.run(words, cwd=args.workdir, capture_output=True)
        shown_err = run.stderr.decode("utf-8").replace(build + "/", "build/release/")
        if run.returncode != 0:
            failures.append(f"{body.strip()}\n  exit status {run.returncode}\n{shown_err}")
            continue
        if output is not None:
            with open(os.path.join(args.workdir, output), "rb") as f:
                written = f.read().decode("utf-8")
        else:
            written = run.stdout.decode("utf-8")
        # The blocks that follow: a file name line and its text, or the output, then perhaps standard error.
        while k < len(found) and found[k][0] == "text":
            _, expected, before, _ = found[k]
            k += 1
            if before.strip() == "Standard error:":
                actual = shown_err
            else:
                actual = written
            if actual != expected:
                failures.append(f"{body.strip()}\n  README shows:\n{expected}\n  the program writes:\n{actual}")
            # Only the text right after the command and a "Standard error:" block belong to it; the next
            # block is the input of the next example.
            if k < len(found) and found[k][0] == "text" and found[k][2].strip() != "Standard error:":
                break
    if commands < 4:
        failures.append(f"only {commands} commands found in the section")
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{commands} README examples run, {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
