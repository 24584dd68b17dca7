#!/usr/bin/python3
"""A torus in OFF, a format the mesh library reads, seen by an oblique parallel camera and a
perspective one: View > Feature Lines leaves its outline, on the screen as the core draws it;
the arrow keys turn it and the outline follows; View > Feature Angle... asks for the angle;
switched off, the canvas is the plain one."""

import math

import harness
from harness import fail

CAMERAS = """c
i Oblique
t parallel
n 0.3 1 0.8
p 0.4 0.2 6
w -3.5 3.5 -3.5 3.5 -4 4
s 0 0 0.5 0.9
c
i Perspective
t perspective
n -0.4 0.8 1
p 0 0 9
w -3.5 3.5 -3.5 3.5 -4 4
s 0.5 0 1 0.9
"""


def torus_off(rings=40, segments=20):
    """A torus of radii 2 and 0.8 about the z axis, as quadrilaterals wound outwards."""
    points, faces = [], []
    for i in range(rings):
        a = 2 * math.pi * i / rings
        for j in range(segments):
            b = 2 * math.pi * j / segments
            r = 2 + 0.8 * math.cos(b)
            points.append((r * math.cos(a), r * math.sin(a), 0.8 * math.sin(b)))
    for i in range(rings):
        for j in range(segments):
            n = lambda i, j: (i % rings) * segments + (j % segments)
            faces.append((n(i, j), n(i + 1, j), n(i + 1, j + 1), n(i, j + 1)))
    return "".join(["OFF\n%d %d 0\n" % (len(points), len(faces))] +
                   ["%.9f %.9f %.9f\n" % p for p in points] +
                   ["4 %d %d %d %d\n" % f for f in faces])


def near_line(x, y, lines):
    """Whether (x, y) lies within a pixel and a half of one of the lines."""
    for x1, y1, x2, y2 in lines:
        dx, dy = x2 - x1, y2 - y1
        length = dx * dx + dy * dy
        t = 0 if length == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length))
        if (x1 + t * dx - x) ** 2 + (y1 + t * dy - y) ** 2 <= 2.25:
            return True
    return False


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "torus.off": torus_off()},
                            arguments=("torus.off",))
    canvas = s.canvas(s.shot("start"))
    drawing = canvas.inset(2, 2, 2, 2)

    def menu(title, command):
        s.click(s.control(title, "menu item"))
        s.click(s.control(command, "menu item"))

    def shows(picture, plain, what):
        """Every line end the core draws is black, and the middle of every line of the plain
        picture that it leaves out is not, unless a drawn line passes there."""
        def check(shot):
            for c in picture.lines:
                kept = picture.lines[c]
                for x, y in picture.ends(c):
                    if shot.pixel(canvas.x + x, canvas.y + y) != "000000":
                        return f"camera {c}: line end ({x}, {y}) is not black"
                for x1, y1, x2, y2 in plain.lines[c]:
                    mx, my = (x1 + x2) // 2, (y1 + y2) // 2
                    if abs(x2 - x1) + abs(y2 - y1) < 6 or near_line(mx, my, kept):
                        continue
                    if shot.pixel(canvas.x + mx, canvas.y + my) == "000000":
                        return f"camera {c}: the left-out line {x1, y1, x2, y2} shows at {mx, my}"
            return None
        return s.eventually(what.replace(" ", "_"), check, what)

    plain = s.probe(canvas, "load", "torus.off")
    outline = s.probe(canvas, "load", "torus.off", "feature")
    for c in (0, 1):
        if not 40 <= len(outline.lines[c]) < len(plain.lines[c]) // 4:
            fail(f"camera {c}: the core should draw the outline, a few of the "
                 f"{len(plain.lines[c])} lines, not {len(outline.lines[c])}")
    shows(plain, plain, "plain torus")
    plain_sum = s.steady_shot("plain", drawing)[1]

    menu("View", "Feature Lines")
    shows(outline, plain, "feature lines")

    # A click on the canvas outside the viewports gives it the keys; Up and Left turn the torus
    # and its outline follows in both viewports.
    s.click((canvas.right - 8, canvas.bottom - 8))
    turns = []
    for key, axis, degrees in (("Up", "x", -4), ("Up", "x", -4), ("Left", "y", -4)):
        s.key(key)
        turns += ["turn", axis, degrees]
        turned = s.probe(canvas, "load", "torus.off", "feature", *turns)
        turned_plain = s.probe(canvas, "load", "torus.off", *turns)
        if turned.lines == outline.lines:
            fail(f"after {key}: the core's outline did not change")
        shows(turned, turned_plain, f"feature lines after {' '.join(map(str, turns))}")
        outline = turned

    # View > Feature Angle... asks for the angle: at 1 degree every edge is sharp (neighbouring
    # faces are at least 1.4 degrees apart), and shows once
    menu("View", "Feature Angle...")
    dialog = s.window("Feature Angle")
    s.give_keys(dialog)
    entry = s.focused_control("text")
    if entry.text() != "30":
        fail(f"the angle dialog starts from '{entry.text()}', not the angle 30")
    s.key("ctrl+a")
    s.type_text("1")
    s.key("Return")
    sharp = s.probe(canvas, "load", "torus.off", "feature", *turns, "angle", 1)
    if len(sharp.lines[0]) != len(plain.lines[0]) // 2:
        fail(f"at 1 degree the core should draw each of the torus's {len(plain.lines[0]) // 2} "
             f"edges once, not {len(sharp.lines[0])} lines")
    shows(sharp, turned_plain, "feature lines at 1 degree")
    # the angle prints nothing; the status line says it, as a screen reader reads it
    status = s.control("Status", "status bar").accessible.getChildAtIndex(0).name
    if status != "Feature angle 1\u00b0":
        fail(f"after the angle: the status line reads {status!r}")

    # switched off: the plain torus as turned
    menu("View", "Feature Lines")
    shows(turned_plain, turned_plain, "plain again")
    if s.steady_shot("off_again", drawing)[1] == plain_sum:
        fail("the keys changed nothing on the canvas")
    viewer.no_new_lines("drawing feature lines")
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")


harness.run(test)
