#!/usr/bin/python3
"""A small model file that would take the machine's memory, loaded in a real window as a person
loads it: a 1 KB glTF whose 40 nodes each list the next twice is refused at once with its
reason, on standard error and on the status line; the controls come back, the scene that was
there stays to the pixel, and no reader is left running."""
import os
import time

import harness
from harness import fail

CAMERAS = """c
i Front
t parallel
w -2 2 -2 2 -2 2
s 0.05 0.05 0.95 0.95
"""
SCENE = "v -1 -0.5 0.5\nv 1.3 -0.5 0.5\nv 0.3 1.6 0.5\nf 1 2 3\n"
TRIANGLE = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"  # (0,0,0) (1,0,0) (0,1,0)


def doubling_gltf(levels):
    nodes = "".join(f'{{"children": [{i + 1}, {i + 1}]}}, ' for i in range(levels))
    return ('{"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": ['
            + nodes + '{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],'
            ' "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",'
            ' "min": [0, 0, 0], "max": [1, 1, 0]}], "bufferViews": [{"buffer": 0,'
            ' "byteLength": 36}], "buffers": [{"byteLength": 36, "uri":'
            f' "data:application/octet-stream;base64,{TRIANGLE}"}}]}}')


REPORT = ("cannot read 'doubling.gltf': node 39 lists node 40 twice, so the library would build"
          " 2199023255551 nodes, more than the")


def status_text(s):
    return s.control("Status", "status bar").accessible.getChildAtIndex(0).name


def readers_of(path):
    """The live processes whose command line names `path`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if path.encode() in f.read().split(b"\0"):
                    found.append(pid)
        except OSError:
            pass
    return found


def test(s):
    viewer = s.start_viewer({"cameras_05.txt": CAMERAS, "scene.txt": SCENE,
                             "doubling.gltf": doubling_gltf(40)}, arguments=["scene.txt"])
    canvas = s.canvas(s.shot()).inset(2, 2, 2, 2)  # inside the focus border
    start = s.eventually("start", lambda shot: None if shot.count_dark(canvas) > 50
                         else "no triangle on the canvas", "the loaded scene")
    start_sum = start.checksum(canvas)

    s.log("Load doubling.gltf")
    entry = s.field_after("Filename: ", near="Load")
    s.click(entry.inside().centre())
    s.key("ctrl+a")
    s.type_text("doubling.gltf")
    s.click(s.control("Load", "push button"))
    for _ in range(50):
        if any(REPORT in line for line in viewer.error_lines()):
            break
        time.sleep(0.1)
    else:
        fail(f"no report of the refusal; standard error holds {viewer.error_lines()}")
    s.idle_control("Load", "push button", timeout=10)  # the load has ended
    for _ in range(25):
        if REPORT in status_text(s):
            break
        time.sleep(0.2)
    else:
        fail(f"the status line reads {status_text(s)!r}")
    shot = s.shot("refused")
    if shot.checksum(canvas) != start_sum:
        fail("the refused load changed the picture")
    if readers_of("doubling.gltf"):
        fail("a reader of doubling.gltf is still running")


harness.run(test)
