#!/usr/bin/env python3
"""Writes patches_05.txt: a vase made of bicubic Bezier patches, standing along the y axis.

The vase is a surface of revolution. Its profile is four cubic Bezier segments (radius, height),
joined with matching tangents, and the circle around the axis is four quarter arcs, each a cubic
Bezier. Every patch is the tensor product of one profile segment (rows, along v) and one quarter
arc (columns, along u), so the net holds exactly the radius scaled arc points at each height.

Usage: python3 make_patches.py [output path]   (default: patches_05.txt beside this script)
"""

import math
import os
import sys

# Control points of a cubic Bezier quarter circle of radius 1 (the usual 4/3 tan(pi/8) handles).
HANDLE = 4.0 / 3.0 * math.tan(math.pi / 8.0)

# Profile segments as (radius, height) control points, bottom to top. Consecutive segments share
# an end point, and the handles on either side of a joint are collinear, so the wall is smooth.
PROFILE = [
    [(0.00, -1.00), (0.20, -1.00), (0.40, -1.00), (0.50, -1.00)],  # the flat foot
    [(0.50, -1.00), (0.75, -1.00), (0.88, -0.50), (0.75, 0.00)],   # the belly
    [(0.75, 0.00), (0.65, 0.50), (0.28, 0.45), (0.28, 0.75)],      # shoulder into the neck
    [(0.28, 0.75), (0.28, 0.90), (0.38, 0.96), (0.46, 1.00)],      # the flared lip
]

RESOLUTION = 4


def quarter_arc(quarter):
    """The four control points (cos, sin) of the quarter circle starting at quarter * 90 deg."""
    start = quarter * math.pi / 2.0
    end = start + math.pi / 2.0
    c0, s0, c1, s1 = math.cos(start), math.sin(start), math.cos(end), math.sin(end)
    return [(c0, s0), (c0 - HANDLE * s0, s0 + HANDLE * c0),
            (c1 + HANDLE * s1, s1 - HANDLE * c1), (c1, s1)]


def patch(segment, arc):
    """Sixteen control points, row by row: row i is profile point i swept along the arc."""
    return [(radius * c, height, radius * s) for radius, height in segment for c, s in arc]


def number(value):
    text = f"{value:.6f}".rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def scene_lines():
    yield "# A vase of 16 bicubic Bezier patches, axis along y, from y = -1 to y = 1."
    yield "# Written by make_patches.py. Records: n resolution, e face kind, b control point."
    yield f"n {RESOLUTION}"
    for index, segment in enumerate(PROFILE):
        # The foot closes at the axis, where triangles suit the narrow cells better.
        yield "e 3" if index == 0 else "e 4"
        for quarter in range(4):
            yield f"# profile segment {index}, quarter {quarter}"
            for x, y, z in patch(segment, quarter_arc(quarter)):
                yield f"b {number(x)} {number(y)} {number(z)}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "patches_05.txt")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for line in scene_lines():
            out.write(line + "\n")


if __name__ == "__main__":
    main()
