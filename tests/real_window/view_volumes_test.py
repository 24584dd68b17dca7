#!/usr/bin/python3
"""The view volumes and saving the cameras, as a person uses them: View > Show View Volumes
draws each camera's volume in the other viewport where the core puts it, a drag moves the dragged
camera's volume in the other viewport, switching off gives back the very pixels of before; then
File > Save Cameras... over the camera file, a restart and Load show the same picture, and saving
the restarted cameras gives the same bytes."""
import os
import time

import harness
from harness import Rect, fail

# A parallel camera with an oblique PRP and a perspective camera looking at it from the side.
CAMERAS = """c
i Oblique
p 0.5 0 2
s 0.02 0.05 0.48 0.5
c
i Side
t perspective
n 1 0.3 1
p 0 0 8
w -3 3 -3 3 -4 4
s 0.52 0.05 0.98 0.5
"""
SCENE = "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0 0.5 0\nf 1 2 3\n"
COLOURS = ("E00000", "0050FF")  # the volumes of the first and the second camera


def lines_box(lines):
    xs = [x for x1, _, x2, _ in lines for x in (x1, x2)]
    ys = [y for _, y1, _, y2 in lines for y in (y1, y2)]
    return Rect.corners(min(xs), min(ys), max(xs), max(ys))


def near(a, b, slack=1):
    return all(abs(p - q) <= slack for p, q in
               ((a.left, b.left), (a.top, b.top), (a.right, b.right), (a.bottom, b.bottom)))


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
    canvas = s.canvas(s.shot("start"))
    # Inside the border, whose colour shows whether the canvas has the keys.
    drawing = canvas.inset(2, 2, 2, 2)

    def on_screen(rect):
        return rect.moved(canvas.x, canvas.y)

    def menu(title, command):
        s.click(s.control(title, "menu item"))
        s.click(s.control(command, "menu item"))

    def volumes_where(picture, what):
        """Each volume's colour covers, in the other viewport, the box the core draws it in."""
        def check(shot):
            for viewer_index, owner in ((1, 0), (0, 1)):
                lines = picture.volumes.get((viewer_index, owner))
                if not lines:
                    fail(f"{what}: the core draws no volume of camera {owner} in camera "
                         f"{viewer_index}")
                want = on_screen(lines_box(lines))
                got = shot.extent(on_screen(picture.viewports[viewer_index]), COLOURS[owner])
                if got is None or not near(got, want):
                    return f"volume {owner} in viewport {viewer_index} covers {got}, not {want}"
            return None
        return s.eventually(what.replace(" ", "_"), check, what)

    s.click(s.control("Load", "push button"))
    loaded = s.probe(canvas, "load", "patches_05.txt")
    first_line = loaded.lines[0][0]
    s.eventually("loaded", lambda shot: None if shot.pixel(
        canvas.x + first_line[0], canvas.y + first_line[1]) == "000000" else "no triangle yet")
    plain, plain_sum = s.steady_shot("plain", drawing)
    for colour in COLOURS:
        if plain.extent(canvas, colour):
            fail(f"colour {colour} on the canvas before the volumes are shown")

    menu("View", "Show View Volumes")
    volumes_where(s.probe(canvas, "load", "patches_05.txt", "volumes"), "volumes shown")

    # A left drag in the first viewport moves its VRP; its volume moves in the second viewport.
    a = loaded.viewports[0]
    start = (a.left + 40, a.top + 40)
    end = (start[0] + 30, start[1] + 20)
    s.press(*on_screen(Rect(*start, 1, 1)).centre())
    s.move(*on_screen(Rect(*end, 1, 1)).centre())
    s.release()
    dragged = s.probe(canvas, "load", "patches_05.txt", "volumes", "press", "left", *start,
                      "drag", *end, "release", "left", *end)
    if lines_box(dragged.volumes[(1, 0)]) == lines_box(
            s.probe(canvas, "load", "patches_05.txt", "volumes").volumes[(1, 0)]):
        fail("the drag does not move the first camera's volume in the core")
    volumes_where(dragged, "volumes after a drag")

    menu("View", "Show View Volumes")
    off, off_sum = s.steady_shot("volumes_off", drawing)
    for colour in COLOURS:
        if off.extent(canvas, colour):
            fail(f"colour {colour} left on the canvas after switching the volumes off")
    if off_sum == plain_sum:
        fail("the drag changed nothing on the canvas")
    menu("View", "Show View Volumes")
    menu("View", "Show View Volumes")
    if s.steady_shot("off_again", drawing)[1] != off_sum:
        fail("switching the volumes on and off again changed the picture")

    # Save over the camera file: the dialog proposes its name and asks before replacing it.
    cameras_file = os.path.join(s.work, "cameras_05.txt")
    menu("File", "Save Cameras...")
    s.window("Save Cameras")
    s.key("Return")
    s.click(s.control("Yes", "push button"))
    deadline = time.time() + 5
    while open(cameras_file).read() == CAMERAS:
        if time.time() > deadline:
            fail("Save Cameras did not replace the camera file")
        time.sleep(0.1)
    saved = open(cameras_file).read()
    print("saved:\n" + saved)
    viewer.no_new_lines("the volumes and the save")
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")

    viewer.stop()
    viewer = s.start_viewer({})
    s.click(s.control("Load", "push button"))
    restarted, restarted_sum = s.steady_shot("restarted", drawing)
    if s.canvas(restarted) != canvas:
        fail(f"the restarted canvas lies at {s.canvas(restarted)}, not {canvas}")
    if restarted_sum != off_sum:
        fail("after a restart with the saved cameras the picture differs")

    again = os.path.join(s.work, "again.txt")
    menu("File", "Save Cameras...")
    s.window("Save Cameras")
    s.key("ctrl+a")
    s.type_text(again)
    s.key("Return")
    deadline = time.time() + 5
    while not os.path.exists(again) or open(again).read() != saved:
        if time.time() > deadline:
            fail("the restarted cameras save to other bytes" if os.path.exists(again)
                 else "Save Cameras did not write again.txt")
        time.sleep(0.1)


harness.run(test)
