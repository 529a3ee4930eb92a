#!/usr/bin/env python3
"""Runs the class-of-three example of the README's section "Exercise sheets for teachers": makes the sheet,
grades docs/exercises/answers-example.csv against its key, and compares the report's rows that are not right
and the summary on standard error with what the README shows. It also reads sheet.html, key.html and the
grade page with Python's HTML parser and fails on a tag that is not closed, or closed out of order.

Usage: readme_exercises_examples.py --source DIR --build DIR --workdir DIR
"""
import html.parser
import os
import re
import shlex
import shutil
import subprocess
import sys

import readme_support

SECTION = "## Exercise sheets for teachers"
VOID = {"meta", "br", "img", "link", "hr", "input"}


class TagChecker(html.parser.HTMLParser):
    """Every start tag closed by its own end tag, in order."""

    def __init__(self):
        super().__init__()
        self.open = []
        self.problems = []

    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.open.append((tag, self.getpos()))

    def handle_startendtag(self, tag, attrs):
        pass

    def handle_endtag(self, tag):
        if not self.open or self.open[-1][0] != tag:
            where = self.open[-1] if self.open else ("nothing", self.getpos())
            self.problems.append(f"</{tag}> at {self.getpos()} closes <{where[0]}> of {where[1]}")
            return
        self.open.pop()


def check_html(path):
    checker = TagChecker()
    with open(path, encoding="utf-8") as f:
        checker.feed(f.read())
    checker.close()
    problems = checker.problems + [f"<{tag}> of {pos} never closed" for tag, pos in checker.open]
    return [f"{path}: {p}" for p in problems]


def main():
    args = readme_support.arguments()
    text = readme_support.readme(args.source)
    start = text.index(SECTION)
    end = text.find("\n## ", start + len(SECTION))
    section = text[start:end]
    commands = re.findall(r"(?m)^```sh\n(.*?)^```$", section, re.S)[1].strip().split("\n")
    shown = re.findall(r"(?m)^```text\n(.*?)^```$", section, re.S)[0]
    summary = " ".join(re.search(r"standard error ends with `([^`]*)`", section, re.S).group(1).split())

    shutil.rmtree(args.workdir, ignore_errors=True)
    os.makedirs(args.workdir)
    failures = []
    outputs = []
    for command in commands:
        words = command.split(" | ")[0]
        argv = [readme_support.local_word(w, args.source, args.build) for w in shlex.split(words)]
        run = subprocess.run(argv, cwd=args.workdir, capture_output=True, text=True)
        outputs.append(run)
    if outputs[0].returncode != 0:
        failures.append(f"make failed ({outputs[0].returncode}): {outputs[0].stderr}")
    grade = outputs[1]
    if grade.returncode != 1:
        failures.append(f"grade exited with {grade.returncode}, expected 1: {grade.stderr}")
    rows = [line for line in grade.stdout.splitlines() if not line.endswith(",right")]
    if rows != shown.splitlines():
        failures.append("the rows that are not right differ:\n" + "\n".join(rows) + "\nthe README shows:\n" + shown)
    last = grade.stderr.strip().splitlines()[-1] if grade.stderr.strip() else ""
    if not last.endswith(summary):
        failures.append(f"standard error ends with {last!r}, the README shows {summary!r}")

    folder = os.path.join(args.workdir, "class-b")
    grades = os.path.join(folder, "grades.html")
    subprocess.run([argv[0], "grade", "--key", os.path.join(folder, "key.csv"), "--html", grades, "-q", "-o",
                    os.devnull, os.path.join(args.source, "docs", "exercises", "answers-example.csv")],
                   cwd=args.workdir)
    for name in (os.path.join(folder, "sheet.html"), os.path.join(folder, "key.html"), grades):
        failures += check_html(name)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
