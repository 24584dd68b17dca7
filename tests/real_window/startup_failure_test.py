#!/usr/bin/python3
"""Without a camera file the viewer reports the failure and ends with status 1, having printed
nothing."""
import harness
from harness import fail


def test(s):
    viewer = s.launch({})
    status = viewer.wait_exit(30)
    if status != 1:
        fail(f"expected exit status 1, got {status}")
    errors = viewer.error_lines()
    if not any(line.startswith("Error: ") and "cameras_05.txt" in line for line in errors):
        fail(f"expected an error report naming cameras_05.txt, got {errors}")
    if viewer.stdout_lines():
        fail(f"expected no console output, got {viewer.stdout_lines()}")
    print(f"start-up failure reported: {errors[0]}")


harness.run(test)
