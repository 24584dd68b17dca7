#!/usr/bin/python3
"""Pictures out of the viewer: a scene and a camera file named on the command line open in the
window; --render, with no display at all, writes a PNG equal to that window's canvas at the same
nominal size; File > Save Picture... (the Save shortcut) writes the same pixels; a failed render
leaves no file, and an argument error prints the usage with status 2."""
import os
import subprocess
import time

import harness
from harness import Rect, fail

CAMERAS = harness.front_and_perspective("0.05 0.05 0.45 0.45", "0.5 0.3 0.95 0.95",
                                          perspective_extra="r 0.3 0.2 0\n")
# A pyramid as exporters write it: texture and normal references, and a part counted back.
SCENE = """o pyramid
v 0 1.2 0
v -1 -0.5 -1
v 1 -0.5 -1
v 1 -0.5 1
v -1 -0.5 1
vt 0 0
vn 0 1 0
f 1/1/1 2/1/1 3/1/1
f 1/1/1 3/1/1 4/1/1
f 1//1 4//1 5//1
f 1//1 5//1 2//1
f -4 -1 -2 -3
"""


def without_display(env):
    return {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}


def run_viewer(s, *arguments):
    return subprocess.run([s.viewer_path, *arguments], cwd=s.work, capture_output=True,
                          text=True, env=without_display(s.env), timeout=60)


def compare(picture_path, shot, area, what):
    """Fails unless the PNG at picture_path has exactly the pixels of `area` of the screenshot."""
    from PIL import Image, ImageChops
    picture = Image.open(picture_path).convert("RGB")
    screen = shot.crop(area).convert("RGB")
    if picture.size != screen.size:
        fail(f"{what}: {picture.size[0]}x{picture.size[1]}, the canvas is {area.w}x{area.h}")
    box = ImageChops.difference(picture, screen).getbbox()
    if box is not None:
        fail(f"{what}: pixels differ from the canvas on screen within {box} (canvas coordinates)")


def test(s):
    viewer = s.start_viewer({"cams.txt": CAMERAS, "pyramid.obj": SCENE},
                            arguments=("--cameras", "cams.txt", "pyramid.obj"))
    if s.field_after("Filename: ", near="Load").text() != "pyramid.obj":
        fail("the file bar does not show the scene named on the command line")
    shot = s.shot("window")
    outer = s.canvas(shot)
    nominal = Rect(outer.x, outer.y, outer.w - 4, outer.h - 4)
    print(f"canvas on screen: {outer}; nominal {nominal.w}x{nominal.h}")
    if shot.count_dark(nominal) < 200:
        fail("the pyramid does not show in the window")

    done = run_viewer(s, "--render", "render.png", "--size", f"{nominal.w}x{nominal.h}",
                      "--cameras", "cams.txt", "pyramid.obj")
    if done.returncode != 0 or done.stdout or done.stderr:
        fail(f"--render: status {done.returncode}, stdout {done.stdout!r}, stderr {done.stderr!r}")
    compare(os.path.join(s.work, "render.png"), shot, nominal, "--render's PNG")

    saved = os.path.join(s.work, "saved.png")
    s.click(Rect(nominal.right - 2, nominal.bottom - 2, 1, 1).centre())  # focus to the canvas
    s.key("ctrl+s")
    s.window("Save Picture")
    s.type_text(saved)
    s.key("Return")
    for _ in range(50):
        if os.path.exists(saved):
            break
        time.sleep(0.1)
    else:
        fail("Save Picture wrote no file")
    compare(saved, shot, nominal, "Save Picture's PNG")
    viewer.no_new_lines("after Save Picture")

    failed = run_viewer(s, "--render", "missing.png", "--cameras", "cams.txt", "none.obj")
    if failed.returncode != 1 or "none.obj" not in failed.stderr:
        fail(f"a render of a missing scene: status {failed.returncode}, {failed.stderr!r}")
    if os.path.exists(os.path.join(s.work, "missing.png")):
        fail("a failed render left its picture behind")
    wrong = run_viewer(s, "--render", "x.png", "--size")
    if wrong.returncode != 2 or "Usage:" not in wrong.stderr or wrong.stdout:
        fail(f"an argument error: status {wrong.returncode}, stderr {wrong.stderr!r}")


harness.run(test)
