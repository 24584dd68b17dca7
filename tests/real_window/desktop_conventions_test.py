#!/usr/bin/python3
"""The desktop's conventions on a laptop's 1366 x 768 screen under a window manager: the window
opens within the screen with its status line in view, with the program's icon; the title names
the file last loaded with success; a menu item's status tip shows on the status line while the
pointer is on it; Ctrl+O opens the file dialog, F1 Keys and Gestures (Escape closes it), F11
full screen (a resize like any other; Escape leaves it) and Ctrl+Q asks the quit question."""
import time

import harness
from harness import fail

CAMERAS = ("c\ni Front\ns 0.02 0.02 0.48 0.98\nw -2 2 -2 2 -2 2\n"
           "c\ni Blind\nt perspective\ns 0.52 0.02 0.98 0.98\n")  # prints at every drawing
SCENE = "n 1\nv -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n"
BLIND = "zmin is less than or equal to zero.  zmin= -0.0"
SCREEN = (1366, 768)


def status_text(s):
    return s.control("Status", "status bar").accessible.getChildAtIndex(0).name


def expect_status(s, text, when):
    for _ in range(25):
        got = status_text(s)
        if got == text:
            return
        time.sleep(0.2)
    fail(f"{when}: the status line reads {got!r}, expected {text!r}")


def expect_title(s, title, when):
    for _ in range(25):
        got = s.window_name(s.main_window)
        if got == title:
            return
        time.sleep(0.2)
    fail(f"{when}: the title is {got!r}, expected {title!r}")


def opens_within_the_screen(s):
    """The window's contents from the menu bar to the status line are on the screen, as Qt
    places them (xdotool's geometry of a framed window counts the frame twice)."""
    menu = s.control("File", "menu item").rect
    status = s.control("Status", "status bar").rect
    if menu.top < 0 or status.bottom >= SCREEN[1] or status.right >= SCREEN[0] or status.h < 10:
        fail(f"the window runs off the {SCREEN} screen: menu bar at {menu}, status line at "
             f"{status}")
    return status


def window_icon_sizes(s):
    """The sizes of the icon the window gives the window manager (_NET_WM_ICON: width, height
    and the pixels, one icon after another)."""
    from Xlib import X
    d = s._x()
    window = d.create_resource_object("window", s.main_window)
    icon = window.get_full_property(d.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    values, sizes = list(icon.value) if icon else [], []
    while len(values) >= 2:
        w, h = values[0], values[1]
        sizes.append((w, h))
        values = values[2 + w * h:]
    return sizes


def title_follows_loads(s, viewer):
    expect_title(s, "Wireframe Viewer", "before any load")
    s.click(s.control("Load", "push button"))
    viewer.wait_for_line("^Resolution =  1$")
    expect_title(s, "patches_05.txt - Wireframe Viewer", "after a load")
    s.click(s.field_after("Filename: ", role="text"))
    s.key("ctrl+a")
    s.type_text("missing.txt")
    s.key("Return")
    expect_status(s, "Error: cannot open file 'missing.txt': No such file or directory",
                  "after a failed load")
    expect_title(s, "patches_05.txt - Wireframe Viewer", "after a failed load")


def status_tips(s):
    report = status_text(s)
    s.click(s.control("File", "menu item"))
    for item, tip in (("Open...", "Pick a model or scene file and load it"),
                      ("Quit", "Close the viewer, once you confirm")):
        s.move(*s.control(item, "menu item").rect.centre())
        s.settle()
        got = ""
        for _ in range(25):
            got = status_text(s)
            if got.startswith(tip):
                break
            time.sleep(0.2)
        else:
            fail(f"with the pointer on File > {item} the status line reads {got!r}")
    s.close_popups()
    expect_status(s, report, "once the menu has closed")


def give_the_window_the_keys(s):
    s.click(s.control("Degree:", "label"))  # a label takes no keys: the window has them


def new_window(s, before, title, what):
    for _ in range(50):
        found = [w for w in set(s.windows()) - before if s.window_name(w) == title]
        if found:
            return found[0]
        time.sleep(0.1)
    fail(f"{what} opened no window titled '{title}'")


def shortcuts(s, viewer):
    give_the_window_the_keys(s)
    before = set(s.windows())
    s.key("ctrl+o")
    new_window(s, before, "Open", "Ctrl+O")
    s.click(s.control("Cancel", "push button"))

    give_the_window_the_keys(s)
    before = set(s.windows())
    s.key("F1")
    s.dismiss(new_window(s, before, "Keys and Gestures", "F1"))

    give_the_window_the_keys(s)
    before = set(s.windows())
    s.key("ctrl+q")
    new_window(s, before, "Quit", "Ctrl+Q")
    s.click(s.control("Cancel", "push button"))
    if not viewer.alive():
        fail("Cancel in the quit question ended the viewer")


def full_screen(s, viewer):
    canvas = s.canvas(s.shot())
    printed = viewer.count_lines(f"^{BLIND}$")
    lines_before = len(viewer.stdout_lines())
    s.click(s.field_after("Filename: ", role="text"))  # the entry has the keys, not Escape
    s.key("F11")

    def whole_screen(shot):
        # without its frame: the menu bar at the top of the screen, the canvas taller
        menu, c = s.control("File", "menu item").rect, s.canvas(shot)
        if menu.top > 2 or c.h <= canvas.h:
            return f"the menu bar is at {menu}, the canvas at {c}"
        return None
    s.eventually("full screen", whole_screen, "after F11")
    viewer.wait_for_line(f"^{BLIND}$", count=printed)  # redrawn as at any resize
    s.key("Escape")
    s.eventually("normal", lambda shot: None if s.canvas(shot) == canvas
                 else f"the canvas is at {s.canvas(shot)}, not {canvas}", "after Escape")
    other = [line for line in viewer.stdout_lines()[lines_before:] if line != BLIND]
    if other:
        fail(f"full screen printed more than the redraws' messages: {other}")


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
    opens_within_the_screen(s)
    if not {(48, 48), (256, 256)} <= set(window_icon_sizes(s)):
        fail(f"the window's icon comes in {window_icon_sizes(s)}, not the program's 48 and 256")
    title_follows_loads(s, viewer)
    status_tips(s)
    shortcuts(s, viewer)
    full_screen(s, viewer)
    give_the_window_the_keys(s)
    s.key("ctrl+q")
    s.window("Quit")
    s.click(s.control("OK", "push button"))
    if viewer.wait_exit(10) != 0:
        fail(f"OK in the quit question ended the viewer with {viewer.status}")


harness.run(test, screen="1366x768x24", window_manager=True)
