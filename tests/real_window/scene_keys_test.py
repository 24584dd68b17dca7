#!/usr/bin/python3
"""A triangle in a parallel and a perspective view: Load draws it where the core puts it, to the
pixel; then the canvas keys (Up, Down, Shift+Right, f, R) and the two drags in a viewport change
what they should, checked on screenshots and, character for character, on standard output."""
import harness
from harness import Rect, fail

# Camera 1 looks along -z with the projection along its normal and a window off-centre in v.
# Camera 2 is a perspective camera whose centre of projection stands in front of the window.
CAMERAS = """c
i Front view
t parallel
r 0 0 0
n 0 0 1
u 0 1 0
p 0 0.5 1
w -2 2 -1.5 2.5 -2 2
s 0.05 0.1 0.45 0.5
c
i Perspective
t perspective
n 0 0 1
u 0 1 0
p 0 0 5
w -2 2 -2 2 -1 1
s 0.55 0.5 0.95 0.95
"""
# One triangle in the plane z = 0.5, off the view plane so that the perspective picture depends
# on the PRP. The n record makes Load print the resolution and R reload at resolution 3.
SCENE = "n 2\nv -1 -0.5 0.5\nv 1.3 -0.5 0.5\nv 0.3 1.6 0.5\nf 1 2 3\n"
FRONT, PERSPECTIVE = 0, 1


def triangle_at(shot, canvas, corners):
    """None when the triangle with these canvas-pixel corners is drawn exactly there: each corner
    black and its three outer neighbours (away from the centroid) not, black within one pixel of
    each edge's middle, and the inside not black. Otherwise the reason."""
    if len(corners) != 3:
        fail(f"the core draws {len(corners)} line ends, not a triangle's 3: {corners}")

    def black(x, y):
        return shot.pixel(canvas.x + x, canvas.y + y) == "000000"

    sx, sy = sum(p[0] for p in corners), sum(p[1] for p in corners)
    for x, y in corners:
        if not black(x, y):
            return f"corner ({x}, {y}) is {shot.pixel(canvas.x + x, canvas.y + y)}"
        ox, oy = (1 if 3 * x > sx else -1), (1 if 3 * y > sy else -1)
        for nx, ny in ((x + ox, y), (x, y + oy), (x + ox, y + oy)):
            if black(nx, ny):
                return f"({nx}, {ny}) beside corner ({x}, {y}) is black"
    for i in range(3):
        (x1, y1), (x2, y2) = corners[i], corners[(i + 1) % 3]
        mx, my = (x1 + x2) // 2, (y1 + y2) // 2
        if not any(black(mx + dx, my + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return f"no black pixel at the middle of edge {i} ({mx}, {my})"
    if black(sx // 3, sy // 3):
        return f"the inside ({sx // 3}, {sy // 3}) is black"
    return None


class Scene:
    """The session's viewer and canvas, and what the core draws after each of its steps."""

    def __init__(self, s):
        self.s = s
        self.viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
        self.start = s.shot("start")
        self.canvas = canvas = s.canvas(self.start)
        main = s.window_rect(s.main_window)
        print(f"canvas on screen: {canvas.w}x{canvas.h} at ({canvas.x}, {canvas.y})")
        if canvas.right > main.right or canvas.bottom > main.bottom:
            fail("the yellow canvas lies outside the window")
        self.loaded = s.probe(canvas, "load", "patches_05.txt")
        self.front = self.loaded.viewports[FRONT].moved(canvas.x, canvas.y)
        self.persp = self.loaded.viewports[PERSPECTIVE].moved(canvas.x, canvas.y)
        # The drags, in canvas pixels: the front view's centre 20 right and 10 down; from near
        # the perspective view's top-left corner 200 down.
        v = self.loaded.viewports[FRONT]
        self.left_drag = (v.centre(), (v.centre()[0] + 20, v.centre()[1] + 10))
        v = self.loaded.viewports[PERSPECTIVE]
        start = (v.left + (v.right - v.left) // 10, v.top + (v.bottom - v.top) * 15 // 100)
        self.right_drag = (start, (start[0], start[1] + 200))
        # After Load, f and R, the left drag, then the right drag.
        reloaded = ["load", "patches_05.txt", "forward", 0, "load", "patches_05.txt"]
        (a, b), (c, d) = self.left_drag, self.right_drag
        left = ["press", "left", *a, "drag", *b]
        self.shifted = s.probe(canvas, "load", "patches_05.txt", "translate", 0.1, 0, 0, 1)
        self.dragged = s.probe(canvas, *reloaded, *left)
        self.prp_moved = s.probe(canvas, *reloaded, *left, "release", "left", *b,
                                 "press", "right", *c, "drag", *d)
        print(f"front view {self.front}: {self.loaded.ends(FRONT)}; perspective {self.persp}: "
              f"{self.loaded.ends(PERSPECTIVE)}")

    def screen(self, point):
        return (self.canvas.x + point[0], self.canvas.y + point[1])

    def expect_triangle(self, name, what, picture, cameras=(FRONT, PERSPECTIVE)):
        for camera in cameras:
            corners = picture.ends(camera)
            self.s.eventually(name, lambda shot: triangle_at(shot, self.canvas, corners),
                              what=f"{what}, camera {camera}")

    def expect_same(self, name, what, checksum):
        self.s.eventually(name, lambda shot: None if shot.checksum(self.canvas) == checksum else
                          "the picture differs", what=what)

    def expect_colour(self, name, what, point, colour):
        self.s.eventually(name, lambda shot: None if shot.pixel(*point) == colour else
                          f"pixel {point} is {shot.pixel(*point)}, expected {colour}", what=what)


def load_and_keys(sc):
    """Load draws the triangle exactly where the core puts it; Up and Down, Shift+Right, f and R
    change the picture and print as they should. Returns the canvas checksum after Load."""
    s, viewer, canvas = sc.s, sc.viewer, sc.canvas
    for camera in (FRONT, PERSPECTIVE):
        for x, y in sc.loaded.ends(camera):
            if sc.start.pixel(canvas.x + x, canvas.y + y) != "FFFFFF":
                fail(f"before Load: pixel ({x}, {y}) of camera {camera} is not white")
    viewer.no_new_lines("the start")
    s.click(s.control("Load", "push button"))
    viewer.expect_lines("Resolution =  2")
    sc.expect_triangle("loaded", "after Load", sc.loaded)
    after_load = s.shot("loaded")
    loaded, loaded_persp = after_load.checksum(canvas), after_load.checksum(sc.persp)

    # A click on the canvas outside both viewports gives it the keys. Up turns the object about
    # x: the perspective picture changes. Down turns it back: the pixels after Load.
    s.click((canvas.right - 14, canvas.top + 15))
    s.key("Up")
    s.eventually("up", lambda shot: None if shot.checksum(sc.persp) != loaded_persp else
                 "the perspective picture did not change", what="after Up")
    s.key("Down")
    sc.expect_same("down", "after Up and Down", loaded)

    # Shift+Right moves the object 0.1 along x.
    s.key("shift+Right")
    sc.expect_triangle("shifted", "after Shift+Right", sc.shifted)
    shifted = s.shot("shifted").checksum(canvas)

    # f moves the first camera along its normal and prints its new VRP, then the key; along the
    # projection direction of a parallel camera the picture stays.
    s.key("f")
    viewer.expect_lines("[0.0, 0.0, 0.5]", "f key was pressed")
    if s.shot("forward").checksum(canvas) != shifted:
        fail("f changed the picture")

    # R raises the resolution and reloads patches_05.txt: the file's triangle as after Load.
    s.key("R")
    viewer.expect_lines("Resolution =  3", "R key was pressed")
    sc.expect_same("reloaded", "after R", loaded)
    return loaded_persp


def left_drag(sc, loaded_persp):
    """In the front view the viewport turns #0f0 with a status text while the button is held,
    and the picture follows the VRP; the release makes it white again and keeps the picture."""
    s = sc.s
    status = Rect(sc.front.right - 90, sc.front.top + 2, 88, 14)
    corner = (sc.front.left + 5, sc.front.bottom - 5)
    if s.shot().count_dark(status) != 0:
        fail("a status text before any drag")
    s.press(*sc.screen(sc.left_drag[0]))
    s.move(*sc.screen(sc.left_drag[1]))
    sc.expect_colour("dragging", "during a left drag", corner, "00FF00")
    sc.expect_triangle("dragging", "during a left drag", sc.dragged)
    shot = s.shot("dragging")
    if shot.count_dark(status) <= 20:
        fail("no status text during a left drag")
    if shot.checksum(sc.persp) != loaded_persp:
        fail("a left drag in the front view changed the perspective view")
    s.release()
    sc.expect_colour("released", "after the left release", corner, "FFFFFF")
    sc.expect_triangle("released", "after the left release", sc.dragged, cameras=(FRONT,))
    if s.shot("released").count_dark(status) != 0:
        fail("the status text stayed after the release")


def right_drag(sc):
    """In the perspective view: #0ff with a status text while held; the centre of projection
    comes closer and the triangle grows; the front view stays."""
    s = sc.s
    status = Rect(sc.persp.right - 110, sc.persp.top + 2, 108, 14)
    corner = (sc.persp.left + 5, sc.persp.bottom - 5)
    front = s.shot().checksum(sc.front)
    s.press(*sc.screen(sc.right_drag[0]), button=3)
    s.move(*sc.screen(sc.right_drag[1]))
    sc.expect_colour("prp", "during a right drag", corner, "00FFFF")
    sc.expect_triangle("prp", "during a right drag", sc.prp_moved)
    if s.shot("prp").count_dark(status) <= 20:
        fail("no status text during a right drag")
    s.release(button=3)
    sc.expect_colour("prp_released", "after the right release", corner, "FFFFFF")
    sc.expect_triangle("prp_released", "after the right release", sc.prp_moved,
                       cameras=(PERSPECTIVE,))
    if s.shot("prp_released").checksum(sc.front) != front:
        fail("a right drag in the perspective view changed the front view")


def test(s):
    sc = Scene(s)
    loaded_persp = load_and_keys(sc)
    left_drag(sc, loaded_persp)
    right_drag(sc)
    sc.viewer.no_new_lines("the last command")
    if sc.viewer.error_lines():
        fail("the viewer reported errors")


harness.run(test)
