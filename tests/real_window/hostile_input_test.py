#!/usr/bin/python3
"""Hostile input as a person meets it in a real window: a scene whose file name is not UTF-8,
named on the command line, loads and is reported with its byte as \\xe9; a drag whose release
goes to the Save Picture dialog that Ctrl+S opened mid-drag ends as a release would, and the
history goes on: f is a step of its own and Ctrl+Z takes it back."""
import harness
from harness import fail

CAMERAS = """c
i Front
t parallel
w -2 2 -2 2 -2 2
s 0.05 0.05 0.95 0.95
"""
SCENE = "v -1 -0.5 0.5\nv 1.3 -0.5 0.5\nv 0.3 1.6 0.5\nf 1 2 3\n"
NAME = "r\udce9ng.txt"  # the bytes r, 0xE9, ng.txt: Latin-1, not UTF-8


def status(s):
    return s.control("Status", "status bar").accessible.getChildAtIndex(0).name


def expect_status(s, start, when):
    got = None
    for _ in range(50):
        got = status(s)
        if got.startswith(start):
            return
        s.settle()
    fail(f"{when}: the status line reads {got!r}, expected it to start with {start!r}")


def edit_menu_has(s, item):
    s.click(s.control("Edit", "menu item"))
    s.control(item, "menu item")
    s.close_popups()


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, NAME: SCENE}, arguments=[NAME])
    expect_status(s, "Loaded 'r\\xe9ng.txt': 3 vertices, 1 face, 3 edges",
                  "after a start with a name that is not UTF-8")

    canvas = s.canvas(s.shot("loaded"))
    # a pixel of the viewport away from the triangle, its name and its gesture text
    spot = (canvas.x + canvas.w // 10, canvas.y + canvas.h - canvas.h // 10)
    x, y = canvas.centre()
    s.log("a left drag, then Ctrl+S before the release")
    s.press(x, y)
    s.move(x + 20, y - 10)
    s.move(x + 40, y - 20)
    s.eventually("dragging", lambda shot: None if shot.pixel(*spot) == "00FF00"
                 else f"the viewport is {shot.pixel(*spot)}", "the viewport during the drag")
    s.key("ctrl+s")
    dialog = s.window("Save Picture")
    s.release()
    s.dismiss(dialog)
    s.eventually("released", lambda shot: None if shot.pixel(*spot) == "FFFFFF"
                 else f"the viewport is {shot.pixel(*spot)}", "the viewport after the dialog")
    edit_menu_has(s, "Undo Drag Front")

    s.click(canvas.inset(4, 4, 4, 4).centre())  # the keys, with a click that moves nothing
    s.key("f")
    viewer.wait_for_line(r"^\[.*\]$")  # f prints the new VRP
    edit_menu_has(s, "Undo Move Front Forward")
    s.key("ctrl+z")
    edit_menu_has(s, "Undo Drag Front")
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")


harness.run(test)
