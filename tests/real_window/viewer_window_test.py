#!/usr/bin/python3
"""The viewer's first window with two cameras: the yellow canvas at its first size, each camera's
white viewport where the core puts it, a key command after a canvas click, R loading the
proposed scene, and the highlight of a left drag."""
import harness
from harness import fail

CAMERAS = harness.front_and_perspective("0.1 0.1 0.4 0.4", "0.5 0.45 0.95 0.9")
# The scene that the file bar proposes, and that R reloads: one triangle around the origin.
SCENE = "v -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n"


def expect_pixel(shot, x, y, colour, what):
    got = shot.pixel(x, y)
    if got != colour:
        fail(f"{what}: pixel ({x}, {y}) is {got}, expected {colour}")


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
    first = s.shot("window")
    canvas = s.canvas(first)
    print(f"canvas on screen: {canvas.w}x{canvas.h} at ({canvas.x}, {canvas.y})")
    if canvas.h != 644:
        fail(f"the canvas opened {canvas.h} pixels high, not 640 plus its 4-pixel border")
    if canvas.w < 644:
        fail(f"the canvas opened {canvas.w} pixels wide")

    picture = s.probe(canvas)
    for i in (0, 1):
        v = picture.viewports[i].moved(canvas.x, canvas.y)
        print(f"viewport {i} on screen: {v}")
        mid_x, mid_y = v.centre()
        expect_pixel(first, mid_x, mid_y, "FFFFFF", f"viewport {i} centre")
        expect_pixel(first, v.right - 2, v.bottom - 2, "FFFFFF",
                     f"viewport {i} inside its bottom-right corner")
        expect_pixel(first, v.right, mid_y, "000000", f"viewport {i} right outline")
        expect_pixel(first, v.right + 3, mid_y, "FFFF00", f"right of viewport {i}")
        expect_pixel(first, mid_x, v.bottom + 3, "FFFF00", f"below viewport {i}")
    front = picture.viewports[0].moved(canvas.x, canvas.y)
    inner = front.inset(10, 20, 10, 10)

    # A left click on the canvas, outside every viewport, gives it the keyboard focus: f moves
    # the first camera along its normal and prints its new VRP.
    s.click((canvas.right - 9, canvas.bottom - 9))
    s.key("f")
    viewer.expect_lines("[0.0, 0.0, 0.5]", "f key was pressed")

    # R reloads the proposed file at a higher resolution: the triangle appears in the first
    # viewport.
    if first.count_dark(inner) != 0:
        fail("lines before any scene was loaded")
    s.key("R")
    viewer.expect_lines("R key was pressed")
    s.eventually("loaded", lambda shot: None if shot.count_dark(inner) > 100 else
                 f"the loaded triangle shows only {shot.count_dark(inner)} dark pixels")

    # A left drag inside the first viewport highlights it until the release.
    x, y = front.centre()
    s.press(x, y)
    s.move(x + 10, y + 5)
    s.eventually("dragging", lambda shot: None if shot.pixel(x, y + 20) == "00FF00" else
                 f"viewport during a left drag is {shot.pixel(x, y + 20)}, expected 00FF00")
    s.release()
    s.eventually("released", lambda shot: None if shot.pixel(x, y + 20) == "FFFFFF" else
                 f"viewport after the release is {shot.pixel(x, y + 20)}, expected FFFFFF")

    if viewer.error_lines():
        fail("the viewer reported errors")


harness.run(test)
