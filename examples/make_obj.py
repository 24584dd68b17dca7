#!/usr/bin/env python3
"""Writes ring.obj: a Wavefront OBJ model in the forms modelling programs export.

A torus lies in the x-z plane around the origin and a square post runs through its hole along
the y axis. The torus is written the common way: every vertex with a texture coordinate (vt) and
a normal (vn), faces as v/t/n triples. The post is written the way some exporters append a part:
faces as v//n pairs with negative indices, counted back from the last vertex written.

Usage: python3 make_obj.py [output path]   (default: ring.obj beside this script)
"""

import math
import os
import sys

RINGS, SEGMENTS = 24, 10          # around the axis, around the tube
MAJOR, MINOR = 1.0, 0.35          # radius of the ring and of its tube
POST_HALF_WIDTH, POST_HALF_HEIGHT = 0.15, 1.0


def number(value):
    text = f"{value:.6f}".rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def record(name, *values):
    return " ".join([name] + [number(v) for v in values])


def torus_lines():
    lines = ["o ring", "usemtl brass", "s 1"]
    for i in range(RINGS):
        a = 2 * math.pi * i / RINGS
        for j in range(SEGMENTS):
            b = 2 * math.pi * j / SEGMENTS
            lines.append(record("v", (MAJOR + MINOR * math.cos(b)) * math.cos(a),
                                MINOR * math.sin(b), (MAJOR + MINOR * math.cos(b)) * math.sin(a)))
            lines.append(record("vt", i / RINGS, j / SEGMENTS))
            lines.append(record("vn", math.cos(b) * math.cos(a), math.sin(b),
                                math.cos(b) * math.sin(a)))
    for i in range(RINGS):
        for j in range(SEGMENTS):
            corners = [((i + di) % RINGS) * SEGMENTS + (j + dj) % SEGMENTS + 1
                       for di, dj in ((0, 0), (1, 0), (1, 1), (0, 1))]
            lines.append("f " + " ".join(f"{k}/{k}/{k}" for k in corners))
    return lines


def post_lines():
    lines = ["o post", "usemtl wood", "s off"]
    for y in (-POST_HALF_HEIGHT, POST_HALF_HEIGHT):
        for x, z in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            lines.append(record("v", x * POST_HALF_WIDTH, y, z * POST_HALF_WIDTH))
    for n in ((0, 0, -1), (1, 0, 0), (0, 0, 1), (-1, 0, 0), (0, -1, 0), (0, 1, 0)):
        lines.append(record("vn", *n))
    # The eight post vertices are -8 .. -1: the bottom square first, then the top one.
    for side in range(4):
        b0, b1 = -8 + side, -8 + (side + 1) % 4
        lines.append(f"f {b0}//{-6 + side} {b1}//{-6 + side} {b1 + 4}//{-6 + side} "
                     f"{b0 + 4}//{-6 + side}")
    lines.append("f -8//-2 -5//-2 -6//-2 -7//-2")
    lines.append("f -4//-1 -3//-1 -2//-1 -1//-1")
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "ring.obj")
    header = ["# A ring around a post, written by make_obj.py.",
              "# Faces carry texture and normal references; the post counts back from its",
              "# last vertex. Records other than v and f are ignored by the viewer.",
              "mtllib ring.mtl"]
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(header + torus_lines() + post_lines()) + "\n")


if __name__ == "__main__":
    main()
