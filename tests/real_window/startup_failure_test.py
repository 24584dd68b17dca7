#!/usr/bin/python3
"""Without a camera file the viewer reports the failure on standard error and in a message box
with the same text and how to name a camera file, and once the box is dismissed ends with
status 1, having printed nothing."""
import time

import harness
from harness import fail


def error_report(viewer):
    """The report on standard error, waited for: it comes before the box."""
    end = time.time() + 30
    while time.time() < end:
        errors = viewer.error_lines()
        if any(line.startswith("Error: ") for line in errors):
            return errors
        if not viewer.alive():
            break
        time.sleep(0.1)
    fail(f"expected an error report, got {viewer.error_lines()}")


def test(s):
    viewer = s.launch({})
    errors = error_report(viewer)
    reports = [line for line in errors if line.startswith("Error: ") and "cameras_05.txt" in line]
    if not reports:
        fail(f"expected an error report naming cameras_05.txt, got {errors}")
    box = s.window("Wireframe Viewer", timeout=30)
    text = s.control(reports[0], "label")  # the box says what standard error says
    # and below it how to name a camera file
    s._find(lambda n: n.getRoleName() == "label" and "viewer_05 --cameras FILE" in n.name,
            "the box's words on --cameras")
    s.shot("message box")
    if viewer.wait_exit(1) is not None:
        fail("the viewer ended before its box was dismissed")
    s.give_keys(box)
    s.key("Return")
    status = viewer.wait_exit(30)
    if status != 1:
        fail(f"expected exit status 1 once the box is dismissed, got {status}")
    if viewer.stdout_lines():
        fail(f"expected no console output, got {viewer.stdout_lines()}")
    print(f"start-up failure reported and shown: {text.name}")


harness.run(test)
