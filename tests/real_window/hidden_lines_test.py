#!/usr/bin/python3
"""A cube with a corner towards a perspective camera and an oblique parallel one: View > Hide
Hidden Lines leaves the three edges of the far corner out of both viewports, on the screen as
the core draws them; a drag keeps the mode; switched off, the canvas is the plain one again."""

import harness
from harness import fail

CAMERAS = """c
i Corner
t perspective
n 1 1 1
p 0 0 6
w -2.5 2.5 -2.5 2.5 -3 3
s 0 0 0.5 0.9
c
i Oblique
t parallel
n 1 1 1
p 0.6 0.4 4
w -2.5 2.5 -2.5 2.5 -3 3
s 0.5 0 1 0.9
"""

CUBE = ("v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
        "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n")


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "cube.txt": CUBE},
                            arguments=("cube.txt",))
    canvas = s.canvas(s.shot("start"))
    drawing = canvas.inset(2, 2, 2, 2)
    plain = s.probe(canvas, "load", "cube.txt")
    hidden = s.probe(canvas, "load", "cube.txt", "hidden")

    def menu(title, command):
        s.click(s.control(title, "menu item"))
        s.click(s.control(command, "menu item"))

    def shows(picture, what):
        """Every line end the core draws is black, and the middle of every line of the plain
        picture that it leaves out is not."""
        def check(shot):
            for c in picture.lines:
                kept = set(picture.lines[c])
                for x, y in picture.ends(c):
                    if shot.pixel(canvas.x + x, canvas.y + y) != "000000":
                        return f"camera {c}: line end ({x}, {y}) is not black"
                for x1, y1, x2, y2 in plain.lines[c]:
                    if (x1, y1, x2, y2) in kept or abs(x2 - x1) + abs(y2 - y1) < 20:
                        continue
                    mx, my = (x1 + x2) // 2, (y1 + y2) // 2
                    if shot.pixel(canvas.x + mx, canvas.y + my) == "000000":
                        return f"camera {c}: the hidden line {x1, y1, x2, y2} shows at {mx, my}"
            return None
        return s.eventually(what.replace(" ", "_"), check, what)

    for c in (0, 1):
        left_out = [l for l in plain.lines[c] if l not in hidden.lines[c]]
        if len(plain.lines[c]) != 24 or len(left_out) != 6:
            fail(f"camera {c}: the core should leave out the far corner's 6 lines of 24, not "
                 f"{len(left_out)} of {len(plain.lines[c])}")
    shows(plain, "plain cube")
    plain_sum = s.steady_shot("plain", drawing)[1]

    menu("View", "Hide Hidden Lines")
    shows(hidden, "hidden lines")

    # a left drag on a drawn edge moves the camera, and the far edges stay hidden
    x1, y1, x2, y2 = max(hidden.lines[0], key=lambda l: abs(l[2] - l[0]) + abs(l[3] - l[1]))
    start = ((x1 + x2) // 2, (y1 + y2) // 2)
    end = (start[0] + 6, start[1] + 4)
    s.press(canvas.x + start[0], canvas.y + start[1])
    s.move(canvas.x + end[0], canvas.y + end[1])
    s.release()
    dragged = s.probe(canvas, "load", "cube.txt", "hidden", "press", "left", *start,
                      "drag", *end, "release", "left", *end)
    if dragged.lines[0] == hidden.lines[0]:
        fail("the drag on a piece of an edge does not move the first camera in the core")
    shows(dragged, "hidden lines after a drag")

    menu("View", "Hide Hidden Lines")
    plain_dragged = s.probe(canvas, "load", "cube.txt", "press", "left", *start, "drag", *end,
                            "release", "left", *end)
    shows(plain_dragged, "plain again")
    menu("View", "Hide Hidden Lines")
    menu("View", "Hide Hidden Lines")
    if s.steady_shot("off_again", drawing)[1] == plain_sum:
        fail("the drag changed nothing on the canvas")
    viewer.no_new_lines("hiding hidden lines")
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")


harness.run(test)
