#!/usr/bin/python3
"""--threads as a person uses it: a scene of several hundred thousand lines, drawn by the
viewer sharing its work among eight threads, looks the same to the pixel as on one thread,
after the load, after f and after an arrow key; and on either, giving the keys to the canvas
and taking them away, or opening a menu over it, leaves everything inside its border as it
was."""
import harness
from harness import fail

CAMERAS = harness.front_and_perspective("0.02 0.02 0.49 0.98", "0.51 0.02 0.98 0.98")


def patch_scene():
    """36 gently raised patches at resolution 40 on a 6 x 6 tiling of the cube's front: 345,600
    edges, so that each camera walks its pool in many chunks and the canvas inks it in parts."""
    lines = ["n 40"]
    for p in range(36):
        left, bottom = -1.8 + 0.6 * (p % 6), -1.8 + 0.6 * (p // 6)
        for n in range(16):
            row, col = divmod(n, 4)
            inner = row % 3 != 0 and col % 3 != 0
            lines.append(f"b {left + 0.2 * col} {bottom + 0.2 * row} {0.3 if inner else 0.0}")
    return "\n".join(lines) + "\n"


def session(s, threads):
    """The checksums of the canvas inside its border after each step, on `threads` threads."""
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "scene.txt": patch_scene()},
                            arguments=["--threads", threads, "scene.txt"])
    viewer.expect_lines("Resolution =  40")
    canvas = s.canvas(s.shot())
    inside = canvas.inset(2, 2, 2, 2)
    sums = {}
    _, sums["loaded"] = s.steady_shot(f"loaded_{threads}", inside)
    if s.shot().count_dark(inside) < 20000:
        fail(f"on {threads} threads the scene shows too few lines")

    # The keys to the canvas (a click outside both viewports), then away from it and back:
    # only the border changes.
    s.click((canvas.right - 3, canvas.bottom - 3))
    s.eventually(f"focused_{threads}", lambda shot: None if shot.pixel(canvas.x, canvas.y) !=
                 "FFFF00" else "the border does not show the focus colour")
    if s.steady_shot(f"focused_{threads}", inside)[1] != sums["loaded"]:
        fail(f"on {threads} threads taking the keys changed the canvas inside its border")
    s.click(s.control("View", "menu item"))
    s.shot(f"menu_{threads}")
    s.close_popups()
    if s.steady_shot(f"menu_closed_{threads}", inside)[1] != sums["loaded"]:
        fail(f"on {threads} threads a menu over the canvas changed what it shows")

    s.click((canvas.right - 3, canvas.bottom - 3))
    s.key("f")
    viewer.expect_lines("[0.0, 0.0, 0.5]", "f key was pressed")
    s.key("Up")
    s.eventually(f"turned_{threads}", lambda shot: None if shot.checksum(inside) !=
                 sums["loaded"] else "Up did not change the picture")
    _, sums["turned"] = s.steady_shot(f"turned_{threads}", inside)
    if viewer.error_lines():
        fail(f"on {threads} threads the viewer reported errors")
    viewer.stop()
    return sums


def test(s):
    one = session(s, "1")
    eight = session(s, "8")
    for step, checksum in one.items():
        if eight[step] != checksum:
            fail(f"after the step '{step}', eight threads show another picture than one")


harness.run(test)
