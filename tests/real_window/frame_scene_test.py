#!/usr/bin/python3
"""A model far out of every camera's view, named on the command line: nothing of it shows until
Home, which brings it into every viewport where the core puts it; the wheel over one viewport
zooms that camera and turning it back gives the picture back; View > Reset Cameras gives back
the picture of the start."""
import time

import harness
from harness import fail

# Four cameras tiling the canvas: parallel, oblique parallel, perspective, oblique perspective.
CAMERAS = """c
i Parallel
t parallel
p 0 0 5
w -1.5 1.5 -1 1 -3 3
s 0 0 0.5 0.5
c
i Oblique
t parallel
n 1 0.5 0.3
p 1.2 -0.8 2
w -1 2 -1 1 -1 1
s 0.5 0 1 0.5
c
i Perspective
t perspective
n 1 0.8 1.2
u 0 -1 0
p 0 0 6
w -1.4 1.4 -1.4 1.4 -2 2
s 0 0.5 0.5 1
c
i Oblique perspective
t perspective
n -0.3 0.2 1
p 0.7 0.4 -4
w -1 1 -0.5 1.5 1 3
s 0.5 0.5 1 1
"""


def cube(cx, cy, cz, size):
    """A cube with its six faces, `size` wide about the centre, as a scene file."""
    h = size / 2
    corners = [(cx + (h if k & 1 else -h), cy + (h if k & 2 else -h), cz + (h if k & 4 else -h))
               for k in range(8)]
    return ("".join(f"v {x} {y} {z}\n" for x, y, z in corners) +
            "f 1 2 4 3\nf 5 6 8 7\nf 1 2 6 5\nf 3 4 8 7\nf 1 3 7 5\nf 2 4 8 6\n")


def expect_status(s, text, when):
    """The status line's text, as a screen reader reads it, becomes `text`."""
    for _ in range(25):
        got = s.control("Status", "status bar").accessible.getChildAtIndex(0).name
        if got == text:
            return
        time.sleep(0.2)
    fail(f"{when}: the status line reads {got!r}, expected {text!r}")


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "far.txt": cube(500, -300, 20, 100)},
                            arguments=("far.txt",))
    start = s.shot("start")
    canvas = s.canvas(start)
    inside = canvas.inset(2, 2, 2, 2)  # the border shows whether the canvas has the keys
    loaded = s.probe(canvas, "load", "far.txt")
    cameras = sorted(loaded.viewports)
    if len(cameras) != 4 or any(loaded.lines[c] for c in cameras):
        fail(f"the core should draw four cameras and no line of the far model: {loaded.lines}")
    framed = s.probe(canvas, "load", "far.txt", "frame")
    for c in cameras:
        if not framed.lines[c]:
            fail(f"after Frame Scene the core draws no line in camera {c}")
    viewer.no_new_lines("the load of a scene without a resolution")
    expect_status(s, "Nothing in view: press Home to frame it. Loaded 'far.txt': 8 vertices, 6 "
                  "faces, 24 edges; 100 x 100 x 100", "after the load")
    start_sum = start.checksum(inside)

    def lines_shown(picture, cameras):
        """None when every line end of these cameras is black on the screen, but for those
        under the border, which shows the focus."""
        def check(shot):
            for c in cameras:
                for x, y in picture.ends(c):
                    if not (2 <= x < canvas.w - 2 and 2 <= y < canvas.h - 2):
                        continue
                    if shot.pixel(canvas.x + x, canvas.y + y) != "000000":
                        return f"camera {c}: line end ({x}, {y}) is not black"
            return None
        return check

    def same_as(checksum, what):
        return lambda shot: None if shot.checksum(inside) == checksum else f"{what} differs"

    # A left click gives the canvas the keys; Home frames the model in every viewport.
    s.click((canvas.x + 5, canvas.y + 5))
    s.key("Home")
    home = s.eventually("home", lines_shown(framed, cameras), "after Home")
    for c in cameras:
        viewport = framed.viewports[c].moved(canvas.x, canvas.y).inset(2, 16, 2, 2)
        if home.count_dark(viewport) <= start.count_dark(viewport):
            fail(f"camera {c}'s viewport is no darker after Home")
    framed_sum = home.checksum(inside)
    expect_status(s, "Framed the scene in every camera", "after Home")

    # The wheel away from the user over the second viewport zooms that camera alone.
    centre = framed.viewports[1].centre()
    zoomed = s.probe(canvas, "load", "far.txt", "frame", "wheel", *centre, 120)
    if zoomed.lines[1] == framed.lines[1]:
        fail("the core's wheel changes nothing in the second camera")
    s.click((canvas.x + centre[0], canvas.y + centre[1]), 4)
    shot = s.eventually("wheel_up", lines_shown(zoomed, cameras), "after a notch of the wheel")
    for c in (0, 2, 3):
        viewport = framed.viewports[c].moved(canvas.x, canvas.y)
        if shot.checksum(viewport) != home.checksum(viewport):
            fail(f"the wheel over the second viewport changed camera {c}'s")
    s.click((canvas.x + centre[0], canvas.y + centre[1]), 5)
    s.eventually("wheel_back", same_as(framed_sum, "the picture after a notch back"))

    # View > Reset Cameras: the picture of the start, with the far model out of view again.
    s.click(s.control("View", "menu item"))
    s.click(s.control("Reset Cameras", "menu item"))
    s.eventually("reset", same_as(start_sum, "the picture after Reset Cameras"))
    viewer.no_new_lines("Home, the wheel and Reset Cameras")
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")


harness.run(test)
