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


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
    start = s.shot("start")
    canvas = s.canvas(start)
    main = s.window_rect(s.main_window)
    print(f"canvas on screen: {canvas.w}x{canvas.h} at ({canvas.x}, {canvas.y})")
    if canvas.right > main.right or canvas.bottom > main.bottom:
        fail("the yellow canvas lies outside the window")

    def on_canvas(rect):
        return rect.moved(canvas.x, canvas.y)

    def expect_triangle(name, what, picture):
        for camera in (FRONT, PERSPECTIVE):
            corners = picture.ends(camera)
            s.eventually(name, lambda shot: triangle_at(shot, canvas, corners),
                         what=f"{what}, camera {camera}")

    def expect_same(name, what, rect, checksum):
        s.eventually(name, lambda shot: None if shot.checksum(rect) == checksum else
                     "the picture differs", what=what)

    # Where the core draws the triangle after each step of the session below.
    loaded = s.probe(canvas, "load", "patches_05.txt")
    front, persp = on_canvas(loaded.viewports[FRONT]), on_canvas(loaded.viewports[PERSPECTIVE])
    whole = canvas
    front_status = Rect(front.right - 90, front.top + 2, 88, 14)
    persp_status = Rect(persp.right - 110, persp.top + 2, 108, 14)
    front_corner = (front.left + 5, front.bottom - 5)
    persp_corner = (persp.left + 5, persp.bottom - 5)
    left_from = loaded.viewports[FRONT].centre()
    left_to = (left_from[0] + 20, left_from[1] + 10)
    v = loaded.viewports[PERSPECTIVE]
    right_from = (v.left + (v.right - v.left) // 10, v.top + (v.bottom - v.top) * 15 // 100)
    right_to = (right_from[0], right_from[1] + 200)
    reloaded = ["load", "patches_05.txt", "forward", 0, "load", "patches_05.txt"]
    left_drag = ["press", "left", *left_from, "drag", *left_to]
    shifted = s.probe(canvas, "load", "patches_05.txt", "translate", 0.1, 0, 0, 1)
    dragged = s.probe(canvas, *reloaded, *left_drag)
    prp_moved = s.probe(canvas, *reloaded, *left_drag, "release", "left", *left_to,
                        "press", "right", *right_from, "drag", *right_to)
    print(f"front view {front}: {loaded.ends(FRONT)}; perspective {persp}: "
          f"{loaded.ends(PERSPECTIVE)}")

    for camera in (FRONT, PERSPECTIVE):
        for x, y in loaded.ends(camera):
            if start.pixel(canvas.x + x, canvas.y + y) != "FFFFFF":
                fail(f"before Load: pixel ({x}, {y}) of camera {camera} is not white")
    viewer.no_new_lines("the start")

    s.click(s.control("Load", "push button"))
    viewer.expect_lines("Resolution =  2")
    expect_triangle("loaded", "after Load", loaded)
    after_load = s.shot("loaded")
    loaded_sum, loaded_persp = after_load.checksum(whole), after_load.checksum(persp)

    # A click on the canvas outside both viewports gives it the keys. Up turns the object about
    # x: the perspective picture changes. Down turns it back: the pixels after Load.
    s.click((canvas.right - 14, canvas.top + 15))
    s.key("Up")
    s.eventually("up", lambda shot: None if shot.checksum(persp) != loaded_persp else
                 "the perspective picture did not change", what="after Up")
    s.key("Down")
    expect_same("down", "after Up and Down", whole, loaded_sum)

    # Shift+Right moves the object 0.1 along x.
    s.key("shift+Right")
    expect_triangle("shifted", "after Shift+Right", shifted)
    shifted_sum = s.shot("shifted").checksum(whole)

    # f moves the first camera along its normal and prints its new VRP, then the key; along the
    # projection direction of a parallel camera the picture stays.
    s.key("f")
    viewer.expect_lines("[0.0, 0.0, 0.5]", "f key was pressed")
    if s.shot("forward").checksum(whole) != shifted_sum:
        fail("f changed the picture")

    # R raises the resolution and reloads patches_05.txt: the file's triangle as after Load.
    s.key("R")
    viewer.expect_lines("Resolution =  3", "R key was pressed")
    expect_same("reloaded", "after R", whole, loaded_sum)

    # A left drag in the front view: the viewport turns #0f0 with a status text while the
    # button is held, and the picture follows the VRP; the release makes it white again.
    if s.shot().count_dark(front_status) != 0:
        fail("a status text before any drag")
    s.press(canvas.x + left_from[0], canvas.y + left_from[1])
    s.move(canvas.x + left_to[0], canvas.y + left_to[1])
    expect_colour(s, "dragging", "during a left drag", front_corner, "00FF00")
    expect_triangle("dragging", "during a left drag", dragged)
    shot = s.shot("dragging")
    if shot.count_dark(front_status) <= 20:
        fail("no status text during a left drag")
    if shot.checksum(persp) != loaded_persp:
        fail("a left drag in the front view changed the perspective view")
    s.release()
    expect_colour(s, "released", "after the left release", front_corner, "FFFFFF")
    shot = s.shot("released")
    why = triangle_at(shot, canvas, dragged.ends(FRONT))
    if why:
        fail(f"after the left release, front view: {why}")
    if shot.count_dark(front_status) != 0:
        fail("the status text stayed after the release")
    front_sum = shot.checksum(front)

    # A right drag 200 pixels down in the perspective view: #0ff with a status text while held;
    # the centre of projection comes closer and the triangle grows.
    s.press(canvas.x + right_from[0], canvas.y + right_from[1], button=3)
    s.move(canvas.x + right_to[0], canvas.y + right_to[1])
    expect_colour(s, "prp", "during a right drag", persp_corner, "00FFFF")
    expect_triangle("prp", "during a right drag", prp_moved)
    if s.shot("prp").count_dark(persp_status) <= 20:
        fail("no status text during a right drag")
    s.release(button=3)
    expect_colour(s, "prp_released", "after the right release", persp_corner, "FFFFFF")
    shot = s.shot("prp_released")
    why = triangle_at(shot, canvas, prp_moved.ends(PERSPECTIVE))
    if why:
        fail(f"after the right release, perspective: {why}")
    if shot.checksum(front) != front_sum:
        fail("a right drag in the perspective view changed the front view")

    viewer.no_new_lines("the last command")
    if viewer.error_lines():
        fail("the viewer reported errors")


def expect_colour(s, name, what, point, colour):
    s.eventually(name, lambda shot: None if shot.pixel(*point) == colour else
                 f"pixel {point} is {shot.pixel(*point)}, expected {colour}", what=what)


harness.run(test)
