#!/usr/bin/python3
"""The control bars clicked through as a person would: rotate, scale and translate bars and the
fly dialog, each checked character for character on standard output and on screenshots (the
enabled look of entries, where the object lands in a viewport); then the close requests, the
main window's answered Cancel and then OK."""
import time

import harness
from harness import fail

# Four cameras that tile the canvas: Front sees (x, y), Top sees (x, -z) from (0, 0.5, 0).
CAMERAS = """c
i Front
n 0 0 1
u 0 1 0
p 0 0 4
w -2 2 -2 2 -4 4
s 0.01 0.01 0.49 0.49
c
i Top
r 0 0.5 0
n 0 1 0
u 0 0 -1
p 0 0 4
w -2 2 -2 2 -4 4
s 0.51 0.01 0.99 0.49
c
i Side
n 1 0 0
u 0 1 0
p 0 0 4
w -2 2 -2 2 -4 4
s 0.01 0.51 0.49 0.99
c
i Perspective
t perspective
n 1 1 1
u 0 1 0
p 0 0 8
w -2 2 -2 2 -3 3
s 0.51 0.51 0.99 0.99
"""
# A box from (-0.2, -0.3, -0.3) to (1, 0.3, 0.3), off-centre in x so that the sense of a
# rotation shows, as six faces.
SCENE = """n 3
v -0.2 -0.3 -0.3
v 1 -0.3 -0.3
v 1 0.3 -0.3
v -0.2 0.3 -0.3
v -0.2 -0.3 0.3
v 1 -0.3 0.3
v 1 0.3 0.3
v -0.2 0.3 0.3
f 1 2 3 4
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
"""
FRONT, TOP, SIDE, PERSPECTIVE = range(4)
# The session's commands as the core runs them, step by step.
LOAD = ["load", "patches_05.txt"]
ROTATE = LOAD + ["rotate", "z", 100, 5]
SCALE = ROTATE + ["scale", 2, 1, 1, 5]
TRANSLATE = SCALE + ["translate", 0.1, 0, 0, 3]
FLY = TRANSLATE + ["fly", TOP, 0, 0.5, 0, 1, 1, 1, 9]


class Bars:
    """The session's viewer, canvas and checks that take screenshots."""

    def __init__(self, s):
        self.s = s
        self.viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
        self.start = s.shot("start")
        self.canvas = s.canvas(self.start)

    def viewport(self, picture, camera):
        return picture.viewports[camera].moved(self.canvas.x, self.canvas.y)

    def expect_extent(self, name, what, commands, camera):
        """The black lines in the camera's viewport (below its name) span what the core draws
        after `commands`, give or take a pixel for the rounding of animation steps."""
        picture = self.s.probe(self.canvas, *commands)
        want = picture.line_extent(camera).moved(self.canvas.x, self.canvas.y)
        area = self.viewport(picture, camera).inset(3, 16, 3, 3)

        def check(shot):
            got = shot.extent(area, "000000")
            if got is None:
                return f"no lines in camera {camera}'s viewport, expected {want}"
            far = max(abs(a - b) for a, b in zip(
                (got.left, got.top, got.right, got.bottom),
                (want.left, want.top, want.right, want.bottom)))
            return None if far <= 1 else f"the box spans {got} in camera {camera}, expected {want}"
        self.s.eventually(name, check, what=what)
        print(f"{what}: the box spans {want} in camera {camera}")
        return picture

    def click_and_expect(self, target, *lines):
        self.s.click(target)
        self.viewer.expect_lines(*lines)

    def expect_look(self, shot, control, look, what):
        got = shot.entry_look(control.inside())
        if got != look:
            fail(f"{what} looks {got}, expected {look}")

    def expect_errors(self, count, what):
        if len(self.viewer.error_lines()) != count:
            fail(f"{what}: standard error holds {self.viewer.error_lines()}")


def rotate_bar(b):
    """Radio buttons name their axis; Line AB enables the entries A and B, another axis disables
    them again with their texts kept; the spin boxes' arrows; Rotate turns the box."""
    s = b.s
    entry_a, entry_b = s.field_after("A:", role="text"), s.field_after("B:", role="text")
    for entry, name in ((entry_a, "A"), (entry_b, "B")):
        b.expect_look(b.start, entry, "disabled", f"entry {name} at start")
    for axis, word in (("X", "x"), ("Y", "y"), ("Line AB", "line")):
        b.click_and_expect(s.control(axis, "radio button"), f"Rotation Axis {word} is selected!")
    shot = s.shot("line_ab")
    for entry, name in ((entry_a, "A"), (entry_b, "B")):
        b.expect_look(shot, entry, "enabled", f"entry {name} after Line AB")
    b.click_and_expect(s.control("Z", "radio button"), "Rotation Axis z is selected!")
    shot = s.shot("axis_z")
    for entry, name in ((entry_a, "A"), (entry_b, "B")):
        if shot.checksum(entry.inside()) != b.start.checksum(entry.inside()):
            fail(f"entry {name} does not look as at start after choosing Z again")

    degree = s.field_after("Degree:", near="Rotate", role="spin button")
    steps = s.field_after("Steps:", near="Rotate", role="spin button")
    b.click_and_expect(degree.arrow(up=True), "Degree  100  is selected!")
    b.click_and_expect(steps.arrow(up=True), "Step size  6  is selected!")
    b.click_and_expect(steps.arrow(up=False), "Step size  5  is selected!")
    s.click(s.control("Rotate", "push button"))
    b.expect_extent("rotated", "after Rotate", ROTATE, FRONT)
    b.viewer.no_new_lines("Rotate")
    b.expect_errors(0, "Rotate")


def scale_bar(b):
    """All and the factor spin box print the factor as a real, [Sx,Sy,Sz] the entry; each mode
    enables its own field; Scale doubles x in 5 steps."""
    s = b.s
    factor = s.field_after("Scale Ratio:", role="spin button")
    xyz = s.field_after("Scale Ratio:", role="text")
    b.click_and_expect(s.control("All", "radio button"),
                       "Scale Ratio =  1.0  is selected for all dimensions!")
    b.click_and_expect(factor.arrow(up=True),
                       "Scale Ratio =  1.25  is selected for all dimensions!")
    b.click_and_expect(factor.arrow(up=False),
                       "Scale Ratio =  1.0  is selected for all dimensions!")
    shot = s.shot("mode_all")
    b.expect_look(shot, factor, "enabled", "the factor spin box in mode All")
    b.expect_look(shot, xyz, "disabled", "the [Sx,Sy,Sz] entry in mode All")
    b.click_and_expect(s.control("[Sx,Sy,Sz]", "radio button"),
                       "Scale Ratio =  [1,1,1]  is selected!")
    shot = s.shot("mode_xyz")
    b.expect_look(shot, factor, "disabled", "the factor spin box in mode [Sx,Sy,Sz]")
    b.expect_look(shot, xyz, "enabled", "the [Sx,Sy,Sz] entry in mode [Sx,Sy,Sz]")
    s.click(xyz)
    s.key("ctrl+a")
    s.type_text("[2,1,1]")
    b.viewer.no_new_lines("typing into the scale entry")
    steps = s.field_after("Steps", near="Scale", role="spin button")
    b.click_and_expect(steps.arrow(up=True), "Step size  5  is selected!")
    b.click_and_expect(s.control("Scale", "push button"), "Scale Ratio =  [2,1,1]  is selected!")
    b.expect_extent("scaled", "after Scale", SCALE, FRONT)


def translate_bar(b):
    """A typed offset in 3 steps moves the box; two fields print the message, then one report on
    standard error, and the picture stays."""
    s = b.s
    entry = s.field_after("Translation ([dx, dy, dz]):", role="text")
    button = s.control("Translate", "push button")
    s.click(entry)
    s.key("ctrl+a")
    s.type_text("[0.1,0,0]")
    steps = s.field_after("Steps", near="Translate", role="spin button")
    b.click_and_expect(steps.arrow(up=False), "Step size  3  is selected!")
    b.click_and_expect(button, "Translation Ratio =  [0.1,0,0]  is selected!")
    b.expect_extent("translated", "after Translate", TRANSLATE, FRONT)
    b.expect_errors(0, "Scale or Translate")
    before = s.shot("translated").checksum(b.canvas)

    s.click(entry)
    s.key("ctrl+a")
    s.type_text("[1,2]")
    b.click_and_expect(button, "Translation Ratio =  [1,2]  is selected!")
    for _ in range(30):
        if b.viewer.error_lines():
            break
        time.sleep(0.1)
    b.expect_errors(1, "Translate with [1,2]")
    if not b.viewer.error_lines()[0].startswith("Error: "):
        fail("the report does not start with 'Error: '")
    time.sleep(0.3)
    if s.shot("bad_entry").checksum(b.canvas) != before:
        fail("the failed Translate changed the picture")


def fly_dialog(b):
    """Fly Camera... opens "Select Camera"; choosing Top shows its VRP; 9 steps; Fly moves Top's
    picture and no other. Returns the dialog's window."""
    s = b.s
    before = b.expect_extent("before_flight", "before the flight", TRANSLATE, TOP)
    s.click(s.control("Fly Camera...", "push button"))
    dialog = s.window("Select Camera")
    current = s.field_after("Current VRP([x,y,z]):", role="text")
    shown = s.shot("dialog").checksum(current.inside())
    chooser = s.field_after("Select Camera to Fly:", role="combo box")
    if s.labelled("Select Camera to Fly:", "combo box").rect != chooser.rect:
        fail("the camera chooser does not announce its label")
    s.click(chooser)
    s.click(s.control("Top", "list item"))
    if current.text() != "[0.0,0.5,0.0]":
        fail(f"choosing Top put '{current.text()}' into the current-VRP entry")
    s.eventually("chosen", lambda shot: None if shot.checksum(current.inside()) != shown else
                 "the current-VRP entry still looks as before", what="choosing Top")
    steps = s.field_after("Steps", near="Fly", role="spin button")
    b.click_and_expect(steps.arrow(up=False), "Step size  9  is selected!")
    others = [b.viewport(before, c) for c in (FRONT, SIDE, PERSPECTIVE)]
    sums = [s.shot().checksum(v) for v in others]
    s.click(s.control("Fly", "push button"))
    # Top's VRP flies from (0, 0.5, 0) to (1, 1, 1): its picture moves; the other three stay.
    b.expect_extent("flown", "after the flight", FLY, TOP)
    b.viewer.no_new_lines("Fly")
    shot = s.shot("flown")
    for v, was in zip(others, sums):
        if shot.checksum(v) != was:
            fail(f"flying Top changed the viewport at {v}")
    b.expect_errors(1, "the flight")
    return dialog


def close_requests(b, dialog):
    """The fly dialog closes alone; the main window asks: Cancel keeps everything, OK ends the
    program with status 0 and without a word."""
    s = b.s
    s.close_request(dialog)
    gone(s, "Select Camera", "the fly dialog did not close")
    if not b.viewer.alive():
        fail("closing the fly dialog ended the viewer")
    flown = s.shot().checksum(b.canvas)

    s.close_request(s.main_window)
    s.window("Quit")
    s.click(s.control("Cancel", "push button"))
    gone(s, "Quit", "Cancel did not close the quit dialog")
    time.sleep(0.3)
    if not b.viewer.alive():
        fail("Cancel ended the viewer")
    if s.shot("cancelled").checksum(b.canvas) != flown:
        fail("Cancel changed the picture")

    s.close_request(s.main_window)
    s.window("Quit")
    s.shot("quit_ok")
    s.click(s.control("OK", "push button"))
    status = b.viewer.wait_exit(5)
    if status is None:
        fail("OK in the quit dialog did not end the viewer")
    if status != 0:
        fail(f"the viewer ended with status {status} after OK")
    b.viewer.no_new_lines("the end")
    b.expect_errors(1, "the end")


def gone(s, title, why):
    for _ in range(25):
        if all(s.window_name(w) != title for w in s.windows()):
            return
        time.sleep(0.2)
    fail(why)


def test(s):
    b = Bars(s)
    s.click(s.control("Load", "push button"))
    b.viewer.expect_lines("Resolution =  3")
    b.expect_extent("loaded", "after Load", LOAD, FRONT)
    b.expect_extent("loaded", "after Load", LOAD, TOP)
    rotate_bar(b)
    scale_bar(b)
    translate_bar(b)
    close_requests(b, fly_dialog(b))


harness.run(test)
