#!/usr/bin/python3
"""convert_many of the Python module beside htrs-egsa-convert, both on one core.

    bench/python-convert-many.py BUILD_DIR [POINTS] [RUNS] [CPU]

POINTS TM07 points (default 1,000,000) spread over the demo grid are converted RUNS times (default 5) by
each, alternating, pinned to CPU (default 2) with taskset: the converter from a file of their shortest
texts to /dev/null with --threads 1 (the whole run as its users time it: reading, converting, writing
the CSV), the module's grid.convert_many(..., threads=1) from a NumPy array already in memory (the
conversion and the arrays of the result). Prints each time, the medians and their ratio; the goal is a
ratio of at most 1.5.
"""

import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

import numpy


def module_time(build, points_file, count):
    """One run of convert_many in a fresh interpreter, in seconds."""
    code = f"""
import sys, time, numpy
sys.path.insert(0, {str(build / 'python')!r})
import htrs_egsa
grid = htrs_egsa.Grid({str(build / 'data' / 'synthetic-demo-grid.dne')!r})
points = numpy.load({str(points_file)!r})
start = time.perf_counter()
result = grid.convert_many("tm07", points, threads=1)
elapsed = time.perf_counter() - start
assert len(result["E87"]) == {count}
print(elapsed)
"""
    done = subprocess.run(["taskset", "-c", CPU, "/usr/bin/python3", "-c", code], capture_output=True,
                          check=True, text=True)
    return float(done.stdout)


def converter_time(build, text_file):
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        subprocess.run(["taskset", "-c", CPU, build / "bin" / "htrs-egsa-convert", "--grid",
                        build / "data" / "synthetic-demo-grid.dne", "--from", "tm07", "--threads", "1",
                        "--quiet", text_file], stdout=sink, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = pathlib.Path(sys.argv[1]).resolve()
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    CPU = sys.argv[4] if len(sys.argv) > 4 else "2"
    rng = numpy.random.default_rng(1)
    points = numpy.column_stack([rng.uniform(41000, 1019000, count), rng.uniform(1841000, 2639000, count),
                                 rng.uniform(-50, 2500, count)]).round(3)
    with tempfile.TemporaryDirectory() as folder:
        points_file = pathlib.Path(folder) / "points.npy"
        text_file = pathlib.Path(folder) / "points.txt"
        numpy.save(points_file, points)
        numpy.savetxt(text_file, points, fmt="%.3f", delimiter=",")
        module, converter = [], []
        for _ in range(runs):
            converter.append(converter_time(build, text_file))
            module.append(module_time(build, points_file, count))
    print(f"{count} TM07 points, one core (cpu {CPU}), {runs} runs alternating")
    print("htrs-egsa-convert --threads 1:", " ".join(f"{t:.3f}" for t in converter), "s")
    print("convert_many(threads=1):      ", " ".join(f"{t:.3f}" for t in module), "s")
    ratio = statistics.median(module) / statistics.median(converter)
    print(f"medians: converter {statistics.median(converter):.3f} s, module {statistics.median(module):.3f} s, "
          f"ratio {ratio:.2f} (goal at most 1.5)")
