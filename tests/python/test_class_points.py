"""docs/python/class-points.py runs as a teacher runs it, and its table holds the converter's numbers."""

import pathlib
import runpy
import subprocess
import sys

from conftest import DEMO_GRID, run_converter

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "docs" / "python" / "class-points.py"
POINTS = SCRIPT.with_name("class-points.csv")


def test_the_example_prints_the_table_and_draws_the_picture(tmp_path):
    picture = tmp_path / "class.png"
    done = subprocess.run([sys.executable, SCRIPT, DEMO_GRID, POINTS, picture], capture_output=True, text=True,
                          check=False)
    assert done.returncode == 0, done.stderr
    assert "Μαρία Κ.    Σ1 476692.779 2205719.459 178.377" in done.stdout
    data = picture.read_bytes()
    assert data.startswith(b"\x89PNG\r\n\x1a\n") and len(data) > 20000


def test_the_examples_numbers_are_the_converters(tmp_path):
    table = runpy.run_path(str(SCRIPT))["main"](DEMO_GRID, POINTS, tmp_path / "class.png")
    rows, _ = run_converter("tm87", table[["E87", "N87", "H87"]].to_numpy().tolist())
    assert len(rows) == len(table) == 8
    for row, (_, got) in zip(rows, table.iterrows()):
        assert row["status"] == got["status"] == "ok"
        for name in ("E07", "N07", "H07", "X07", "dE", "dN"):
            assert abs(got[name] - float(row[name])) <= 0.0005, name
