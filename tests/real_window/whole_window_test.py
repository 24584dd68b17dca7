#!/usr/bin/python3
"""Made 500 x 500 by a program that ignores the window's minimum size (here xdotool, with no
window manager), the main window goes back to the width that shows every control whole: each
control of the bars keeps the width it had at the natural size, inside the window."""
import time

import harness
from harness import fail

NAMES = [("Rotate", "push button"), ("Line AB", "radio button"), ("Degree", "spin button"),
         ("Scale", "push button"), ("Translate", "push button"), ("Load", "push button")]


def rects(s):
    return {name: s.control(name, role).rect for name, role in NAMES}


def test(s):
    s.start_viewer({"cameras_05.txt": "c\ni front\n"})
    window = s.main_window
    natural = s.window_rect(window)
    before = rects(s)
    s.log("window size 500 x 500")
    s.resize_window(window, 500, 500)
    end = time.time() + 5
    while s.window_rect(window).w < natural.w and time.time() < end:
        time.sleep(0.1)
    now = s.window_rect(window)
    s.shot("after 500 x 500")
    if now.w < natural.w:
        fail(f"the window stayed {now.w} wide, narrower than the {natural.w} its bars need")
    after = rects(s)
    for name, _ in NAMES:
        if after[name].w != before[name].w or after[name].right >= now.x + now.w:
            fail(f"'{name}' is {after[name]} in a window of {now}; it was {before[name]}")
    print(f"window back at {now.w} x {now.h}; every control whole")


harness.run(test)
