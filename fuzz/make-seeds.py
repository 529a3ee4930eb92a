#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets into fuzz/corpus/<target>/ (run once; the files are kept).

The grid seeds use the 3 x 4 test grid (origin E 400000, N 2100000 TM07, spacing 2000) and points inside it in
their three forms, as the engine converts them."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def grid(rows=3, cols=4, spacing=2000.0, north=2100000.0, east=400000.0, records=None):
    data = struct.pack("<iiddd", rows, cols, spacing, north, east)
    n = rows * cols if records is None else records
    for k in range(max(n, 0)):
        row, col = divmod(k, max(cols, 1))
        data += struct.pack("<hh", -(10 * (row + 1) + col + 1), 100 * (row + 1) + col + 1)
    return data


# number_text: mode byte, a double, an int32, then text.
values = [4234567.8916, 0.5, -12.3456, 1.0005, 0.0, -0.0004, 1e15 + 0.5, 123.45671, 2.5e-7, 1e300]
texts = ["1 234.5", " 1,5", "12.5m", "-.5", "2.5E3", "2.5D3", "+7", "", "abc", "1e999", "4234567.8", "0,125"]
for i, (v, t) in enumerate(zip(values + values, texts)):
    mode = (i * 5) & 0xFF
    write("number_text", f"seed-{i:02d}", bytes([mode]) + struct.pack("<di", v, 57 * i - 3) + t.encode())

# grid_conversion: options, grid length, grid bytes, field texts (three per conversion).
points = {
    0: ["4694705.063", "1984002.232", "3821903.300"],  # HTRS07 X, Y, Z
    1: ["403000.5", "2101000.25", "100"],              # TM07 E, N, H
    2: ["402850.784", "4100712.286", "78.102"],        # TM87 E, N, H
}
order = 0 | (1 << 2) | (2 << 4)  # xyz07, tm07, tm87, then xyz07 again


def conversion_seed(g, options, fields):
    return bytes([options]) + struct.pack("<H", len(g)) + g + "\n".join(fields).encode()


all_three = points[0] + points[1] + points[2] + ["406000", "2104000", "-10"]
write("grid_conversion", "good-grid-three-commands", conversion_seed(grid(), order, all_three))
comma = [f.replace(".", ",") for f in all_three]
write("grid_conversion", "good-grid-comma", conversion_seed(grid(), order | 0x80, comma))
write("grid_conversion", "edge-and-outside", conversion_seed(grid(), 0x15, ["406000", "2104000", "0",
      "399999.999", "2101000", "0", "1e999", "2101000", "0", "1e12", "1e12", "0"]))
write("grid_conversion", "spacing-1000", conversion_seed(grid(spacing=1000.0), order, all_three))
write("grid_conversion", "records-short", conversion_seed(grid()[:-1], order, all_three))
write("grid_conversion", "huge-counts", conversion_seed(grid(rows=2**31 - 1, cols=4, records=4), order, all_three))
write("grid_conversion", "one-row", conversion_seed(grid(rows=1), order, all_three))

# batch_lines: options (input form = options % 3, round trip 0x04, geodetic 0x08, two threads 0x10), the text.
lines = [
    "id,E,N,H",
    "p1,403000.5,2101000.25,100",
    "# a comment",
    "",
    "p2;403500;2102000;0\r",
    "\"quoted, id\",404000,2101500,12.5",
    "p3 401000 2101000 1e2",
    "bad,40x000,2101000,0",
    "empty,,2101000,0",
    "zero,0,2101000,0",
    "outside,300000,2101000,0",
    "far,1e300,1e300,0",
    "inf,1e999,2101000,0",
]
write("batch_lines", "tm07-mixed", bytes([0x01 | 0x10]) + "\n".join(lines).encode() + b"\n")
write("batch_lines", "tm07-round-trip-geodetic", bytes([0x01 | 0x04 | 0x08]) + "\n".join(lines[1:7]).encode())
write("batch_lines", "xyz07", bytes([0x00]) + ("\t".join(points[0]) + "\n").encode() * 3)
write("batch_lines", "tm87", bytes([0x02 | 0x04]) + (" ".join(["a"] + points[2]) + "\r\n").encode() * 2)
write("batch_lines", "odd-bytes", bytes([0x11]) + b"\xef\xbb\xbfid\xff\xfe,403000,2101000,0\nn\x00ul,403000,2101000,0\n"
      + b"\xc3\x28,1,2,3\n\"unclosed,403000,2101000,0\n")

# survey_input: reading options (form = byte % 5, column list = byte / 5 % 6, encoding = byte / 30 % 3, two
# threads 0x80), writing options (other delimiter 0x01, tab 0x02, decimal comma 0x04, --select 0x08, check
# 0x10, round trip and geodetic 0x20, quiet 0x40), the text.
write("survey_input", "greek-spreadsheet", bytes([1 + 30, 0x01 | 0x04]) +
      "\ufeffΣημείο;Χ;Υ;Η\r\nΤ1;403000,5;2101000,25;100\r\n476543,5;2205432;150\r\n".encode("utf-8"))
write("survey_input", "cp1253-2d", bytes([1 + 5 + 30, 0x08]) + "Τ1,403000.5,2101000.25\n".encode("cp1253"))
write("survey_input", "code-column", bytes([1 + 10 + 0x80, 0x01 | 0x02]) +
      b"P1,TREE,403000.5,2101000.25,100\nP2,\"a\nb\",403500,2101500,0\n\"open,1,2\n")
write("survey_input", "geo07-dms", bytes([3, 0x20]) +
      "G1,37°58'31.5\"N,23°43'12.2\"E,150\nG2,37 58 32,23 43 14.9,151\nG3,37:58:61,23,0\n".encode("utf-8"))
write("survey_input", "geo87-check", bytes([4 + 20, 0x10]) + b"h,n,e,id\n150,37.9,23.7,P1,x\n-37.5S,1,2,3\n")
write("survey_input", "tabs-and-blanks", bytes([1, 0x00]) + b"403000.5\t2101000.25 100\nP 1\t403000\t2101000\t0\n")
