#!/usr/bin/python3
"""The window explains itself to a person at it: the status line after a failed Load, after a
load that prints and after a command that prints, no control holding the keys at start, a spin-box arrow that leaves them with
the canvas, the canvas border while it has them, Enter loading, a close request during Browse
asked once Browse has gone, and the Help menu's list of keys, which Escape closes."""
import time

import harness
from harness import fail

CAMERAS = "c\ni Front\ns 0.1 0.1 0.9 0.9\nw -2 2 -2 2 -2 2\n"
SCENE = "n 1\nv -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n"
FAILURE_COLOUR = (176, 0, 0)


def status(s):
    """The status line's text and whether any of it is drawn in the failure colour."""
    line = s.control("Status", "status bar")
    text = line.accessible.getChildAtIndex(0).name
    pixels = s.shot().crop(line.rect).convert("RGB").getdata()
    return text, any(sum(abs(a - b) for a, b in zip(p, FAILURE_COLOUR)) < 60 for p in pixels)


def expect_status(s, text, failure, when):
    for _ in range(20):
        got = status(s)
        if got == (text, failure):
            return
        time.sleep(0.2)
    fail(f"{when}: the status line shows {got}, expected {(text, failure)}")


def type_file_name(s, name):
    s.click(s.field_after("Filename: ", role="text"))
    s.key("ctrl+a")
    s.type_text(name)


def border(canvas, focused):
    """A check that the canvas's left border is (or is not) in the focus colour, not yellow."""
    def check(shot):
        colour = shot.pixel(canvas.x, canvas.y + 100)
        return None if (colour != "FFFF00") == focused else f"the border is {colour}"
    return check


def keys_go_nowhere_at_start(s, viewer):
    name = s.field_after("Filename: ", role="text")
    for label in ("Degree:", "Filename: "):
        s.click(s.control(label, "label"))
        s.key("f", "r", "b")
        viewer.no_new_lines(f"keys after a click on '{label}'")
        if name.text() != "patches_05.txt":
            fail(f"keys after a click on '{label}' changed the file name to '{name.text()}'")


def status_line_and_enter(s, viewer):
    type_file_name(s, "missing.txt")
    s.click(s.control("Load", "push button"))
    report = "Error: cannot open file 'missing.txt': No such file or directory"
    expect_status(s, report, True, "a failed Load")
    if viewer.error_lines()[-1:] != [report]:
        fail(f"standard error holds {viewer.error_lines()}")
    type_file_name(s, "patches_05.txt")
    s.key("Return")
    viewer.expect_lines("Resolution =  1")
    expect_status(s, "Loaded 'patches_05.txt': 3 vertices, 1 face, 3 edges; 2 x 2 x 0", False,
                  "a load by Enter")


def arrow_then_f(s, viewer, canvas):
    s.click((canvas.right - 9, canvas.bottom - 9))
    s.eventually("focused", border(canvas, True), "the border after a canvas click")
    degree = s.field_after("Degree:", near="Rotate", role="spin button")
    s.click(degree.arrow(up=True))
    viewer.expect_lines("Degree  100  is selected!")
    expect_status(s, "Degree  100  is selected!", False, "a spin-box arrow")
    s.key("f")
    viewer.expect_lines("[0.0, 0.0, 0.5]", "f key was pressed")
    if degree.text() != "100":
        fail(f"f went into the spin box: it shows '{degree.text()}'")
    s.click(s.field_after("Filename: ", role="text"))
    s.eventually("unfocused", border(canvas, False), "the border once the keys went elsewhere")


def help_lists_the_keys(s):
    s.click(s.control("Help"))
    s.click(s.control("Keys and Gestures", "menu item"))
    window = s.window("Keys and Gestures")
    listed = s.control("Keys and Gestures", "label").text()  # read-only text that scrolls
    for words in ("Keys on the canvas", "The command line", "f / b:", "Up / Down:",
                  "Shift+Up / Shift+Down:", "r / R:", "Left drag", "Right drag", "--cameras"):
        if words not in listed:
            fail(f"the list of keys has no '{words}': {listed}")
    s.dismiss(window)  # Escape closes it


def close_during_browse(s, viewer):
    before = set(s.windows())
    s.click(s.control("Browse", "push button"))
    for _ in range(50):
        dialogs = [w for w in set(s.windows()) - before if s.window_name(w) not in ("", "Quit")]
        if dialogs:
            break
        time.sleep(0.2)
    else:
        fail("Browse opened no dialog")
    s.close_request(s.main_window)
    time.sleep(0.5)
    if any(s.window_name(w) == "Quit" for w in s.windows()):
        fail("the quit question came while Browse was open")
    # The dialog's own Cancel, a click that needs no keyboard focus (without a window manager a
    # new dialog does not always have it, and an Escape would go elsewhere).
    s.click(s.control("Cancel", "push button"))
    s.window("Quit")
    s.click(s.control("Cancel", "push button"))
    time.sleep(0.5)
    if not viewer.alive():
        fail("Cancel ended the viewer")
    if any(s.window_name(w) == "Quit" for w in s.windows()):
        fail("the quit question came twice")


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
    canvas = s.canvas(s.shot("start"))
    keys_go_nowhere_at_start(s, viewer)
    status_line_and_enter(s, viewer)
    arrow_then_f(s, viewer, canvas)
    help_lists_the_keys(s)
    close_during_browse(s, viewer)


harness.run(test)
