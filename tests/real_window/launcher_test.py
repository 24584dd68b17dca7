#!/usr/bin/python3
"""The viewer started as a desktop starts it, from an install into a prefix whose name holds a
blank and from a home folder that has no camera file: plainly, it reports the missing camera
file in a box that names the installed example camera file and ends with status 1; the desktop
entry's Exec line with a model (as a file manager's double-click runs it) opens the window with
the model loaded and in view, named in the title; without a file (as the applications menu runs
it) the empty window."""
import os
import shutil
import subprocess

import harness
from harness import fail

APP_ID = "org.wireframe_viewer.viewer_05"
# A box far from the example cameras' view, so it shows only once framed.
MODEL = """ply
format ascii 1.0
element vertex 8
property float x
property float y
property float z
element face 6
property list uchar int vertex_indices
end_header
40 -30 10
50 -30 10
40 -20 10
50 -20 10
40 -30 20
50 -30 20
40 -20 20
50 -20 20
4 0 1 3 2
4 4 5 7 6
4 0 1 5 4
4 2 3 7 6
4 0 2 6 4
4 1 3 7 5
"""


def install(s):
    """`cmake --install` of the viewer's build into a prefix in the work folder."""
    cmake = shutil.which("cmake")
    if cmake is None:
        fail("cmake is not installed")
    prefix = os.path.join(s.work, "my programs")
    build = os.path.dirname(s.viewer_path)
    done = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"cmake --install failed: {done.stderr}")
    return prefix


def desktop_words(value):
    """The arguments of an Exec value as a desktop splits them (freedesktop.org's entry format):
    the string's escapes first (\\s, \\\\, ...), then words at blanks, a quoted word keeping
    its blanks and taking \\", \\`, \\$ and \\\\ inside the quotes as those characters."""
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    text, i = "", 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value) and value[i + 1] in escapes:
            text, i = text + escapes[value[i + 1]], i + 2
        else:
            text, i = text + value[i], i + 1
    words, word, quoted, started, i = [], "", False, False, 0
    while i < len(text):
        c = text[i]
        if quoted and c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
            word, i = word + text[i + 1], i + 2
            continue
        if c == '"':
            quoted, started = not quoted, True
        elif c == " " and not quoted:
            if started:
                words.append(word)
            word, started = "", False
        else:
            word, started = word + c, True
        i += 1
    if quoted:
        fail(f"the Exec line {value!r} leaves a quote open")
    if started:
        words.append(word)
    return words


def exec_line(prefix, file):
    """The desktop entry's command for `file` (None: started from the applications menu)."""
    path = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
    with open(path, encoding="utf-8") as f:
        value = next(line[len("Exec="):].rstrip("\n") for line in f if line.startswith("Exec="))
    words = []
    for word in desktop_words(value):
        if word == "%f":
            if file is not None:
                words.append(file)
        else:
            words.append(word.replace("%%", "%"))
    return words


def box_without_camera_file(s, prefix):
    viewer = s.launch({}, program=os.path.join(prefix, "bin", "viewer_05"))
    box = s.window("Wireframe Viewer", timeout=30)
    report = "Error: cannot open file 'cameras_05.txt': No such file or directory"
    s.control(report, "label")
    example = os.path.join(prefix, "share", "viewer_05", "cameras_05.txt")
    remedy = s._find(lambda n: n.getRoleName() == "label" and "--cameras" in n.name,
                     "the box's words on --cameras")[0].name
    if example not in remedy or f"viewer_05 --cameras {example}" not in remedy:
        fail(f"the box does not name the installed example {example}: {remedy!r}")
    s.shot("no camera file")
    s.give_keys(box)
    s.key("Return")
    if viewer.wait_exit(30) != 1:
        fail(f"expected exit status 1, got {viewer.status}")
    if viewer.error_lines() != [report] or viewer.stdout_lines():
        fail(f"expected only the report, got {viewer.stdout_lines()} / {viewer.error_lines()}")


def lines_shown(s, canvas, picture):
    def check(shot):
        for c in picture.viewports:
            for x, y in picture.ends(c):
                if 2 <= x < canvas.w - 2 and 2 <= y < canvas.h - 2 and \
                        shot.pixel(canvas.x + x, canvas.y + y) != "000000":
                    return f"camera {c}: line end ({x}, {y}) is not black"
        return None
    return check


def double_click_on_a_model(s, prefix):
    model = os.path.join(s.work, "box.ply")
    with open(model, "w") as f:
        f.write(MODEL)
    command = exec_line(prefix, model)
    viewer = s.start_viewer({}, title="box.ply - Wireframe Viewer", arguments=command[1:],
                            program=command[0])
    canvas = s.canvas(s.shot())
    # What the core draws of the framed model with the example cameras.
    shutil.copy(os.path.join(prefix, "share", "viewer_05", "cameras_05.txt"), s.work)
    framed = s.probe(canvas, "load", model, "frame")
    if len(framed.viewports) != 4 or not all(framed.lines[c] for c in framed.viewports):
        fail(f"the core draws the framed model in {framed.lines.keys()} only")
    s.eventually("model in view", lines_shown(s, canvas, framed), "the framed model")
    os.remove(os.path.join(s.work, "cameras_05.txt"))
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")
    viewer.stop()


def from_the_menu(s, prefix):
    command = exec_line(prefix, None)
    viewer = s.start_viewer({}, title="Wireframe Viewer", arguments=command[1:],
                            program=command[0])
    status = s.control("Status", "status bar").accessible.getChildAtIndex(0).name
    if status != "Open a model with File > Open..., drop one here, or press Load":
        fail(f"the empty window's status line reads {status!r}")
    viewer.no_new_lines("the empty window")
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")
    s.shot("from the menu")
    viewer.stop()


def test(s):
    s.env["HOME"] = s.work  # a launcher starts programs in the home folder
    prefix = install(s)
    box_without_camera_file(s, prefix)
    double_click_on_a_model(s, prefix)
    from_the_menu(s, prefix)


harness.run(test)
