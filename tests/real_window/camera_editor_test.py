#!/usr/bin/python3
"""The Cameras window as a person uses it: View > Edit Cameras..., type a new VUP for the first
camera and Enter; the picture changes at once; then File > Save Cameras... over the
camera file, a restart and Load show the very same picture."""
import os
import time

import harness
from harness import fail

CAMERAS = """c
i Front
p 0 0 5
s 0.02 0.05 0.48 0.5
c
i Side
t perspective
n 1 0.3 1
p 0 0 8
w -3 3 -3 3 -4 4
s 0.52 0.05 0.98 0.5
"""
SCENE = "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0 0.5 0\nv 0 0 0.8\nf 1 2 3\nf 1 2 4\nf 2 3 4\n"


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
    canvas = s.canvas(s.shot("start"))
    drawing = canvas.inset(2, 2, 2, 2)

    def menu(title, command):
        s.click(s.control(title, "menu item"))
        s.click(s.control(command, "menu item"))

    s.click(s.control("Load", "push button"))
    loaded = s.steady_shot("loaded", drawing)[1]

    menu("View", "Edit Cameras...")
    s.window("Cameras")
    for label in ("Camera", "Projection"):  # the choosers announce their labels
        s.labelled(label, "combo box")
    s.click(s.control("VUP", "text"))
    s.key("ctrl+a")
    s.type_text("0.4, 1, 0")
    s.key("Return")
    s.eventually("edited", lambda shot: None if shot.checksum(drawing) != loaded
                 else "the picture did not change", "the picture after the VUP edit")
    edited = s.steady_shot("edited", drawing)[1]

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
    if "u 0.4 1.0 0.0" not in open(cameras_file).read():
        fail("the saved cameras lack the edited VUP:\n" + open(cameras_file).read())
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")

    viewer.stop()
    viewer = s.start_viewer({})
    s.click(s.control("Load", "push button"))
    if s.steady_shot("restarted", drawing)[1] != edited:
        fail("after a restart with the saved cameras the picture differs")


harness.run(test, screen="1920x1200x24")  # room for the Cameras window beside the main one
