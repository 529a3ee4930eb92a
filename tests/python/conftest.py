"""What the Python tests share: the build's programs and demo grid, and the converter run on a file."""

import csv
import decimal
import io
import os
import pathlib
import subprocess

import numpy
import pytest

BIN_DIR = pathlib.Path(os.environ["HTE_BIN_DIR"])
DEMO_GRID = pathlib.Path(os.environ["HTE_DEMO_GRID"])


def number_text(x):
    """A number as the module writes it into the converter's line: the shortest positional text that reads
    back as it, which for an integer beyond 2^53 is its exact value."""
    if abs(x) >= 2.0 ** 53 and x == int(x):
        return f"{decimal.Decimal(x):f}"
    return numpy.format_float_positional(x, unique=True, trim="-")


def run_converter(form, rows, *options, grid=DEMO_GRID):
    """htrs-egsa-convert on rows of numbers: its CSV rows as dicts, and its reports by line number."""
    text = "".join(",".join(number_text(x) for x in row) + "\n" for row in rows)
    done = subprocess.run(
        [BIN_DIR / "htrs-egsa-convert", "--grid", grid, "--from", form, "--threads", "1", *options, "-"],
        input=text.encode(), capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr.decode()
    table = list(csv.DictReader(io.StringIO(done.stdout.decode())))
    reports = {}
    for line in done.stderr.decode().splitlines():
        if line.startswith("line "):
            number, reason = line[5:].split(": ", 1)
            reports[int(number)] = reason
    return table, reports


@pytest.fixture(scope="session")
def grid():
    import htrs_egsa
    return htrs_egsa.Grid(DEMO_GRID)
