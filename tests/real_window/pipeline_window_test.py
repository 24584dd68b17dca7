#!/usr/bin/python3
"""The Pipeline window as a person uses it: View > Pipeline Stages..., Page Down through the
stages of the first camera, each one a new picture; after S the Composite grid reads, through
the accessibility tree, the camera's composite in its shortest exact numbers; Next to the last
stage, Play from the one before, and Escape closes the window."""
import harness
from harness import fail

# VRP (1, 2, 3), an oblique PRP: x goes to 0.25 (x - 1 - 0.1 (z - 3) + 2), y to y / 4,
# z to (z - 3 + 4) / 8 in the unit cube.
CAMERAS = """c
i Front
r 1 2 3
p 0.5 0 5
w -2 2 -2 2 -4 4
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
COMPOSITE = [[0.25, 0, -0.025, 0.325], [0, 0.25, 0, 0], [0, 0, 0.125, 0.125], [0, 0, 0, 1]]


def read_matrix(text):
    """The rows of "[a, b, c, d; ...]", each entry checked to be the shortest exact form."""
    rows = [row.split(", ") for row in text.strip("[]").split("; ")]
    for row in rows:
        for entry in row:
            if repr(float(entry)).removesuffix(".0") != entry:
                fail(f"'{entry}' in {text} is not the shortest text of its value")
    return [[float(e) for e in row] for row in rows]


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "patches_05.txt": SCENE})
    s.click(s.control("Load", "push button"))
    s.steady_shot("loaded", s.canvas(s.shot()).inset(2, 2, 2, 2))

    s.click(s.control("View", "menu item"))
    s.click(s.control("Pipeline Stages...", "menu item"))
    window = s.window("Pipeline")
    stages = s.control("Stages")
    panel = s.control("Stage").rect
    if not stages.enabled():
        fail("the stage list is disabled with nothing running")

    s.give_keys(window)
    pictures = [s.steady_shot("stage-1", panel)[1]]
    for n in range(2, 9):
        s.key("Next")  # Page Down
        s.settle()
        s.eventually(f"stage-{n}", lambda shot: None if shot.checksum(panel) != pictures[-1]
                     else "the panel did not change", f"the picture of stage {n}")
        pictures.append(s.steady_shot(f"stage-{n}", panel)[1])
    if len(set(pictures)) != len(pictures):
        fail("two stages showed the same picture")
    if not s.control("Stage").accessible.description.startswith("8. After S"):
        fail(f"after seven Page Downs: {s.control('Stage').accessible.description}")

    shown = read_matrix(s.control("Composite").accessible.description)
    for row, expected in zip(shown, COMPOSITE):
        if any(abs(a - b) > 1e-12 for a, b in zip(row, expected)):
            fail(f"the composite after S reads {shown}, not {COMPOSITE}")
    entry = s.control("Composite row 1 column 4").accessible.description
    if entry != repr(shown[0][3]):
        fail(f"row 1 column 4 reads '{entry}' on its own, '{shown[0][3]!r}' in the grid")

    s.click(s.control("Next", "push button"))
    s.click(s.idle_control("Play", "push button"))  # from Clipped to the last stage
    s.idle_control("Play", "push button", timeout=30)
    if not s.control("Stage").accessible.description.startswith("10. Projected and mapped"):
        fail(f"Play ended at {s.control('Stage').accessible.description}")
    s.shot("played")

    s.dismiss(window)
    if viewer.error_lines():
        fail(f"standard error: {viewer.error_lines()}")
    viewer.no_new_lines("the stages and Play")


harness.run(test, screen="1920x1200x24")  # room for the Pipeline window beside the main one
