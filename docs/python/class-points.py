#!/usr/bin/python3
"""A class's points, converted and drawn on the grid's correction field.

    docs/python/class-points.py GRID [POINTS.csv] [OUT.png]

Reads the students' TM87 points (columns student, point, E87, N87, H87; class-points.csv beside this script
by default) with pandas, converts them to HTRS07 with the htrs_egsa module (the numbers of
htrs-egsa-convert), prints each point's TM07 position and the correction that the grid gave it, and draws
the correction field of the grid around the points (the size of the correction in colour, its direction
as arrows) with the points on it, into OUT.png (class-points.png by default).
"""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed: the picture goes to a file
import matplotlib.pyplot as plt  # noqa: E402
import numpy  # noqa: E402
import pandas  # noqa: E402

import htrs_egsa  # noqa: E402


def main(grid_path, points_path, picture_path):
    grid = htrs_egsa.Grid(grid_path)
    points = pandas.read_csv(points_path)
    # One call for the whole class: every column of the converter, as numbers.
    converted = pandas.DataFrame(grid.convert_many("tm87", points[["E87", "N87", "H87"]].to_numpy()))
    table = pandas.concat([points[["student", "point"]], converted], axis=1)
    pandas.set_option("display.width", 120)
    print(table[["student", "point", "E07", "N07", "H07", "dE", "dN", "status"]].round(3).to_string(index=False))

    # The grid's nodes around the points, in TM07 metres, with their corrections in metres.
    nodes = pandas.DataFrame(grid.nodes())
    margin = 3 * grid.info["header"]["Spacing"]
    ok = table[table["status"] == "ok"]
    near = nodes[nodes["E"].between(ok["E07"].min() - margin, ok["E07"].max() + margin)
                 & nodes["N"].between(ok["N07"].min() - margin, ok["N07"].max() + margin)]
    columns = near["j"].nunique()
    shape = (len(near) // columns, columns)
    east = near["E"].to_numpy().reshape(shape)
    north = near["N"].to_numpy().reshape(shape)
    size = numpy.hypot(near["dE"], near["dN"]).to_numpy().reshape(shape) * 100.0  # centimetres

    figure, axes = plt.subplots(figsize=(8, 7))
    field = axes.pcolormesh(east, north, size, shading="gouraud", cmap="viridis")
    figure.colorbar(field, ax=axes, label="|correction| (cm)")
    axes.quiver(near["E"], near["N"], near["dE"], near["dN"], color="white", width=0.003)
    for student, own in ok.groupby("student"):
        axes.plot(own["E07"], own["N07"], "o", label=student, markersize=7, markeredgecolor="black")
    axes.set_xlabel("TM07 E (m)")
    axes.set_ylabel("TM07 N (m)")
    title = "The class's points on the grid's corrections"
    if grid.info["synthetic"]:
        title += "\n(SYNTHETIC demo grid: not for survey work)"
    axes.set_title(title)
    axes.ticklabel_format(useOffset=False, style="plain")
    axes.set_aspect("equal")
    axes.legend(loc="upper right", fontsize="small")
    figure.tight_layout()
    figure.savefig(picture_path, dpi=100)
    print(f"picture: {picture_path}")
    return table


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    here = pathlib.Path(__file__).resolve().parent
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else here / "class-points.csv",
         sys.argv[3] if len(sys.argv) > 3 else "class-points.png")
