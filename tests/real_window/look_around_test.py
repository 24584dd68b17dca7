#!/usr/bin/python3
"""Looking around a model as a person does: a middle drag orbits the camera under the pointer, a
Shift+middle drag pans another, the wheel at a viewport's corner zooms to it, and key 7 turns a
third to the top view; each changes that viewport alone, to what the core draws, and nothing
is printed."""
import harness
from harness import fail

# Four cameras with gaps between their viewports, where a click gives the canvas the keys.
CAMERAS = """c
i Front
t parallel
p 0 0 5
w -1.5 1.5 -1.5 1.5 -3 3
s 0 0 0.48 0.48
c
i Oblique
t parallel
n 1 0.5 0.3
p 1.2 -0.8 2
w -1 2 -1 1 -2 2
s 0.52 0 1 0.48
c
i Perspective
t perspective
n 1 0.8 1.2
u 0 -1 0
p 0 0 6
w -1.4 1.4 -1.4 1.4 -2 2
s 0 0.52 0.48 1
c
i Side
t parallel
n 1 0 0
p 0 0 5
w -1.5 1.5 -1.5 1.5 -3 3
s 0.52 0.52 1 1
"""

# A wedge off the origin, so that turning about its centre differs from turning about the VRP.
WEDGE = ("v 0.2 -0.3 0.1\nv 1.2 -0.3 0.1\nv 0.2 0.7 0.1\nv 0.2 -0.3 0.9\nv 1.2 -0.3 0.9\n"
         "v 0.2 0.7 0.9\nf 1 2 3\nf 4 5 6\nf 1 2 5 4\nf 2 3 6 5\nf 3 1 4 6\n")


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "wedge.txt": WEDGE},
                            arguments=("wedge.txt",))
    start = s.shot("start")
    canvas = s.canvas(start)
    commands = ["load", "wedge.txt"]
    picture = s.probe(canvas, *commands)
    cameras = sorted(picture.viewports)
    if len(cameras) != 4 or not all(picture.lines[c] for c in cameras):
        fail(f"the core should draw the wedge in four cameras: {picture.lines}")

    def on_screen(r):
        return r.moved(canvas.x, canvas.y)

    def shows(expected, camera):
        """None once every line end the core draws for `camera` is black on the screen."""
        def check(shot):
            for x, y in expected.ends(camera):
                if shot.pixel(canvas.x + x, canvas.y + y) != "000000":
                    return f"camera {camera}: line end ({x}, {y}) is not black"
            return None
        return check

    def gesture(name, camera, command, act):
        """`act` changes `camera` alone, to what the core draws after `command`."""
        nonlocal picture
        before = s.shot()
        commands.extend(command)
        expected = s.probe(canvas, *commands)
        if expected.lines[camera] == picture.lines[camera]:
            fail(f"{name}: the core's picture of camera {camera} does not change")
        act()
        s.settle()
        shot = s.eventually(name, shows(expected, camera), f"after {name}")
        for other in cameras:
            if other != camera:
                viewport = on_screen(picture.viewports[other])
                if shot.checksum(viewport) != before.checksum(viewport):
                    fail(f"{name} changed camera {other}'s viewport")
        picture = expected

    # a middle drag in the first viewport: the orbit
    front = picture.viewports[0]
    fx, fy = front.centre()
    def orbit():
        s.press(canvas.x + fx, canvas.y + fy, button=2)
        for k in (1, 2, 3):
            s.move(canvas.x + fx + 15 * k, canvas.y + fy - 10 * k)
        s.release(button=2)
    gesture("the middle drag", 0, ["orbit", fx, fy, fx + 45, fy - 30], orbit)

    # a Shift+middle drag in the second: the pan
    ox, oy = picture.viewports[1].centre()
    def pan():
        s.key_down("shift")
        s.press(canvas.x + ox, canvas.y + oy, button=2)
        for k in (1, 2):
            s.move(canvas.x + ox - 20 * k, canvas.y + oy + 12 * k)
        s.release(button=2)
        s.key_up("shift")
    gesture("the Shift+middle drag", 1, ["pan", ox, oy, ox - 40, oy + 24], pan)

    # the wheel, away from the user, near the fourth viewport's bottom-right corner
    side = picture.viewports[3]
    wx, wy = side.x + side.w - 4, side.y + side.h - 4
    gesture("the wheel at a corner", 3, ["wheel", wx, wy, 120],
            lambda: s.click((canvas.x + wx, canvas.y + wy), 4))

    # a click between the viewports gives the canvas the keys; 7 over the third: the top view
    gap = (canvas.x + canvas.w // 2, canvas.y + canvas.h // 2)
    s.click(gap)
    px, py = picture.viewports[2].centre()
    def top_view():
        s.move(canvas.x + px, canvas.y + py)
        s.key("7")
    gesture("key 7", 2, ["preset", "top", px, py], top_view)

    viewer.no_new_lines("the middle drags, the wheel and key 7")
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")


harness.run(test)
