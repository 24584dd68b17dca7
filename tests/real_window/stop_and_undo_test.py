#!/usr/bin/python3
"""A rotation of 100,000 steps in a real window: while it runs the canvas turns, the File menu
opens, the Rotate button is disabled, the status line shows Stop and a close request asks at
once (Cancel lets it go on); Escape ends it after its current step, the controls come back, and
Ctrl+Z gives back the picture from before it, to the pixel."""
import time

import harness
from harness import fail

CAMERAS = """c
i Front
t parallel
w -2 2 -2 2 -2 2
s 0.05 0.05 0.95 0.95
"""
SCENE = "v -1 -0.5 0.5\nv 1.3 -0.5 0.5\nv 0.3 1.6 0.5\nf 1 2 3\n"


def sensitive(control):
    import pyatspi
    return control.accessible.getState().contains(pyatspi.STATE_SENSITIVE)


def still_turning(s, canvas, why):
    """The canvas changes twice more: once may be a menu or a dialog closing over it, twice is the
    rotation going on."""
    for _ in range(2):
        before = s.shot().checksum(canvas)
        s.eventually(None, lambda shot: None if shot.checksum(canvas) != before
                     else "the canvas stands still", why)


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "scene.txt": SCENE},
                            arguments=["scene.txt"])
    canvas = s.canvas(s.shot()).inset(2, 2, 2, 2)  # inside the focus border
    start = s.eventually("start", lambda shot: None if shot.count_dark(canvas) > 50
                         else "no triangle on the canvas", "the loaded scene")
    start_sum = start.checksum(canvas)
    lines_before = len(viewer.stdout_lines())

    # 36,000 degrees in 100,000 steps: 0.36 degrees a step, so that every few steps show
    for label, text in (("Degree:", "36000"), ("Steps:", "100000")):
        s.click(s.field_after(label, near="Rotate", role="spin button").inside().centre())
        s.key("ctrl+a")
        s.type_text(text)
    rotate = s.control("Rotate", "push button")
    s.log("Rotate")
    s.click(rotate)

    s.eventually("turning", lambda shot: None if shot.checksum(canvas) != start_sum
                 else "the canvas has not changed", "the canvas during the rotation")
    stop = s.control("Stop", "push button")
    if sensitive(s.control("Rotate", "push button")):
        fail("Rotate can be pressed while the rotation runs")
    s.log("File menu while the rotation runs")
    s.click(s.control("File"))
    s.control("Open...", "menu item")  # the menu opened
    s.shot("menu_open")
    s.key("Escape")  # closes the menu only
    still_turning(s, canvas, "the rotation ended when Escape closed the menu")

    s.log("close request while the rotation runs, then Cancel")
    s.close_request(s.main_window)
    question = s.window("Quit", timeout=5)  # asked at once, not after 100,000 steps
    s.give_keys(question)
    s.key("Escape")
    for _ in range(25):
        if "Quit" not in (s.window_name(w) for w in s.windows()):
            break
        time.sleep(0.2)
    else:
        fail("the quit question stayed after Cancel")
    still_turning(s, canvas, "the rotation ended when the quit question was cancelled")

    s.log("Escape")
    s.give_keys(s.main_window)
    s.key("Escape")
    # Stopped is the command's end, which enables Rotate again; a slow step can leave the
    # canvas unchanged for a while without the rotation having stopped.
    end = time.time() + 30
    while not sensitive(s.control("Rotate", "push button")):
        if time.time() > end:
            fail("Escape did not stop the rotation within 30 s")
        time.sleep(0.1)
    stopped = s.shot("stopped")
    if stopped.checksum(canvas) == start_sum:
        fail("the rotation kept none of its steps")
    if not sensitive(s.control("Rotate", "push button")):
        fail("Rotate stays disabled after the rotation stopped")
    if s._showing(stop.accessible):
        fail("Stop still shows after the rotation stopped")
    if not viewer.alive():
        fail("the viewer ended")

    # the keys to the canvas: in a text field Ctrl+Z would undo the typing
    s.log("click on the canvas beside the viewport, ctrl+z")
    s.click((canvas.x + 10, canvas.y + 10))
    s.key("ctrl+z")
    s.eventually("undone", lambda shot: None if shot.checksum(canvas) == start_sum
                 else "the canvas differs from the start", "the picture after Undo")
    if len(viewer.stdout_lines()) != lines_before:
        fail("the rotation, Escape or Undo printed: " +
             " | ".join(viewer.stdout_lines()[lines_before:]))
    if viewer.error_lines():
        fail("standard error: " + " | ".join(viewer.error_lines()))


harness.run(test)
