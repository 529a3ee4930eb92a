#!/usr/bin/env python3
"""The exports of a class of 25 read as a learning platform reads them.

Makes the sheets of 25 students (the three forms in turn) and checks:
  - moodle.xml parses as XML (Python's expat); it has one category per student's sheet and, in it, one
    numerical question per field the student computes, whose answer equals the key's value in key.csv and
    whose tolerance is half a unit of the key's last digit; the question text holds the given point;
  - eclass-aiken.txt follows the Aiken grammar: blocks separated by a blank line, each a question on one
    line, options "A. text", "B. text", ... in order, and a last line "ANSWER: X" naming one of them; the
    right option is the key's value and no two options are the same.
Exit status 0 when all hold, 1 otherwise (each failure on standard error).
"""
import argparse
import csv
import decimal
import pathlib
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

GIVEN = {"xyz07": ("X07", "Y07", "Z07"), "tm07": ("E07", "N07", "H07"), "tm87": ("E87", "N87", "H87")}


def read_key(path):
    key = {}
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            key.setdefault(int(row["student"]), {})[row["field"]] = row["value"]
    return key


def half_unit(value):
    decimals = len(value.split(".")[1]) if "." in value else 0
    return decimal.Decimal(5) / decimal.Decimal(10) ** (decimals + 1)


def check_moodle(path, key, failures):
    root = ET.parse(path).getroot()
    if root.tag != "quiz":
        failures.append(f"{path}: the root is <{root.tag}>, not <quiz>")
    student = None
    asked = {}
    for q in root.findall("question"):
        kind = q.get("type")
        if kind == "category":
            text = q.findtext("category/text")
            match = re.search(r"/(?:Φύλλο|Sheet) (\d+)$", text or "")
            if not text.startswith("$course$/") or not match:
                failures.append(f"{path}: a category {text!r} that names no sheet")
                continue
            student = int(match.group(1))
            asked[student] = set()
            continue
        if kind != "numerical" or student is None:
            failures.append(f"{path}: a question of type {kind!r} outside a sheet's category")
            continue
        name = q.findtext("name/text")
        field = name.split(": ")[-1]
        answers = q.findall("answer")
        expected = key[student].get(field)
        if expected is None or len(answers) != 1:
            failures.append(f"{path}: {name!r}: {len(answers)} answers for a field the key has not")
            continue
        value = decimal.Decimal(answers[0].findtext("text"))
        tolerance = decimal.Decimal(answers[0].findtext("tolerance"))
        if value != decimal.Decimal(expected) or answers[0].get("fraction") != "100":
            failures.append(f"{path}: {name!r}: the answer {value} is not the key's {expected}")
        if tolerance != half_unit(expected):
            failures.append(f"{path}: {name!r}: tolerance {tolerance}, expected {half_unit(expected)}")
        text = q.findtext("questiontext/text")
        given = [key[student][f] for f in GIVEN[key[student]["from"]]]
        if not all(g in text for g in given):
            failures.append(f"{path}: {name!r}: the question text does not hold the given point {given}")
        asked[student].add(field)
    for student, fields in key.items():
        wanted = set(fields) - {"from"} - set(GIVEN[fields["from"]])
        if asked.get(student) != wanted:
            failures.append(f"{path}: sheet {student} asks {sorted(asked.get(student, []))}, not {sorted(wanted)}")


def check_aiken(path, key, failures):
    text = pathlib.Path(path).read_text(encoding="utf-8")
    if not text.endswith("\n\n") or "\r" in text:
        failures.append(f"{path}: the file does not end with a blank line, or holds a CR")
    blocks = text.strip("\n").split("\n\n")
    for number, block in enumerate(blocks, 1):
        lines = block.split("\n")
        where = f"{path}: question {number}"
        if len(lines) < 4 or re.match(r"^[A-Z][.)] ", lines[0]):
            failures.append(f"{where}: not a question line followed by options and an answer")
            continue
        options = {}
        for k, line in enumerate(lines[1:-1]):
            match = re.fullmatch(r"([A-Z])[.)] (\S.*)", line)
            if not match or match.group(1) != chr(ord("A") + k):
                failures.append(f"{where}: option line {line!r} out of the grammar")
                break
            options[match.group(1)] = match.group(2)
        answer = re.fullmatch(r"ANSWER: ([A-Z])", lines[-1])
        if not answer or answer.group(1) not in options:
            failures.append(f"{where}: the last line {lines[-1]!r} names no option")
            continue
        if len(set(options.values())) != len(options) or len(options) != 4:
            failures.append(f"{where}: {len(options)} options, or two the same: {options}")
        sheet = int(re.match(r"^(?:Φύλλο|Sheet) (\d+)\.", lines[0]).group(1))
        field = re.search(r"\[(\w+)\]", lines[0]).group(1)
        if options[answer.group(1)] != key[sheet][field]:
            failures.append(f"{where}: the answer {options[answer.group(1)]} is not the key's {key[sheet][field]}")
    if len(blocks) != 2 * len(key):
        failures.append(f"{path}: {len(blocks)} questions for {len(key)} sheets, expected two a sheet")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exercises", required=True)
    parser.add_argument("--grid", required=True)
    parser.add_argument("--workdir", required=True)
    args = parser.parse_args()
    work = pathlib.Path(args.workdir)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = []
    for lang in ("el", "en"):
        out = work / lang
        subprocess.run([args.exercises, "make", "--grid", args.grid, "--count", "25", "--seed", "2026", "--from",
                        "mixed", "--lang", lang, "--out", str(out)], check=True)
        key = read_key(out / "key.csv")
        check_moodle(out / "moodle.xml", key, failures)
        check_aiken(out / "eclass-aiken.txt", key, failures)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
