#!/usr/bin/python3
"""A soak: the viewer starts with the example cameras and the example patches loaded, then for
SOAK_SECONDS (60) takes a seeded random mix of clicks on every control, typing into entries and
spin boxes (garbage too), canvas keys, left and right drags inside and across viewports, and fly
dialogs opened and used. At the end, with the scene loaded again, f must still be answered (a
VRP, or a report when the soak flew the camera where it cannot be drawn), the viewer must be
alive, its standard error must hold only the dispatcher's "Error: " reports, and its memory must
not have grown beyond what a reload explains. SOAK_SEED replays a run; the seed is printed."""
import os
import random
import re
import time

import harness
from harness import fail

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
RESOLUTION = r"^Resolution = "
# Typed text may land in any field that holds the keys. A steps field takes a whole number of any
# size, and a positive count beyond 64 bits would animate for ages: the huge number is negative.
TEXTS = ["[1,1,1]", "[0.5, 0.5, 0.5]", "[-2,3,1e2]", "1,2,3", "abc", "1e400", "nan",
         "[nan,inf,-inf]", "[,,]", "[1,2]", "[1,2,3,4]", "-5", "0", "3", "11",
         "-99999999999999999999", "45.5", "  7 ", "ü€", "patches_05.txt", "no_such_file.txt", ".",
         "[1e308,1e308,1e308]", "x" * 200, ""]
KEYS = ["Up", "Down", "Left", "Right", "shift+Up", "shift+Down", "shift+Left", "shift+Right",
        "f", "b", "r", "R", "F", "x", "q", "space", "Return", "Tab", "BackSpace", "Escape"]


class Soak:
    def __init__(self, s, rng):
        self.s, self.rng = s, rng
        files = {}
        for name in ("cameras_05.txt", "patches_05.txt"):
            with open(os.path.join(EXAMPLES, name)) as f:
                files[name] = f.read()
        self.viewer = s.start_viewer(files)
        self.main = s.main_window
        self.canvas = s.canvas(s.shot("start"))
        # The example cameras' viewports, where drags and key clicks land.
        picture = s.probe(self.canvas)
        self.viewports = [v.moved(self.canvas.x, self.canvas.y)
                          for v in picture.viewports.values()]
        self.main_controls = [(c, self.main) for c in s.controls(self.main)]
        if len(self.main_controls) < 20:
            fail(f"found only {len(self.main_controls)} controls in the main window")
        self.dialogs = {}  # fly dialog window -> its controls
        self.main_width = s.window_rect(self.main).w

    def resolution(self):
        return int(self.viewer.wait_for_line(RESOLUTION).split()[-1])

    def viewport_point(self, v=None):
        r = self.viewports[self.rng.randrange(len(self.viewports)) if v is None else v]
        return (r.x + 10 + self.rng.randrange(r.w - 20), r.y + 10 + self.rng.randrange(r.h - 20))

    def other_windows(self):
        return [w for w in self.s.windows() if w != self.main and w not in self.dialogs]

    def look_at_new_windows(self):
        """New fly dialogs go right of the main window, one of four slots each, with their
        controls; anything else that opens (the file dialog of Browse) is dismissed."""
        for w in self.other_windows():
            name = self.s.window_name(w)
            if name == "Select Camera":
                slot = len(self.dialogs) % 4
                self.s.move_window(w, self.main_width + 20, 20 + slot * 90)
                # controls() waits until the dialog is known at its new place.
                self.dialogs[w] = [(c, w) for c in self.s.controls(w)]
                self.s.log(f"dialog {w} in slot {slot}")
            elif name:
                self.s.log(f"dismiss '{name}' ({w})")
                self.s.focus(w)
                self.s.key("Escape")

    def use_control(self, control, window):
        x, y = control.rect.centre()
        choice = self.rng.randrange(5)
        if choice < 2:
            self.s.log(f"click {control}")
            self.s.click((x, y))
        elif choice == 2:
            up = self.rng.randrange(2) == 1
            self.s.log(f"arrow {'up' if up else 'down'} of {control}")
            self.s.click(control.arrow(up))
        else:
            text = self.rng.choice(TEXTS)
            self.s.log(f"type '{text}' into {control}")
            self.s.click((x, y))
            self.s.focus(window)
            self.s.key("ctrl+a", "BackSpace")
            self.s.type_text(text)

    def canvas_action(self):
        if self.rng.randrange(4) == 0:
            point = self.viewport_point()
            self.s.click(point)
            key = self.rng.choice(KEYS)
            # Keep the patches small: R at a high resolution would make every redraw slow.
            if key == "R" and self.resolution() >= 12:
                key = "r"
            self.s.log(f"key {key} after a click at {point}")
            self.s.focus(self.main)
            self.s.key(key)
            return
        button = 1 if self.rng.randrange(2) else 3
        v = self.rng.randrange(len(self.viewports))
        start = self.viewport_point(v)
        across = self.rng.randrange(3) == 0
        end = self.viewport_point(None if across else v)
        self.s.log(f"drag with button {button} from {start} to {end}")
        self.s.press(*start, button=button)
        for i in (1, 2, 3, 4):
            self.s.move(start[0] + (end[0] - start[0]) * i // 4,
                        start[1] + (end[1] - start[1]) * i // 4)
        self.s.release(button)

    def round(self):
        """Every control of the window and of the open dialogs once, in a random order, with
        canvas actions in between; False when the time ran out."""
        pool = self.main_controls + [c for cs in self.dialogs.values() for c in cs]
        self.rng.shuffle(pool)
        for control, window in pool:
            if time.time() >= self.end:
                return False
            self.use_control(control, window)
            if self.rng.randrange(2):
                self.canvas_action()
            self.look_at_new_windows()
            if not self.viewer.alive():
                fail("the viewer died")
        return True

    def browse_for_scene(self):
        """A cancelled Browse empties the file that r and R reload: choose the scene again.
        A list the round left open (a camera selector's) would take the click on Browse."""
        self.s.close_popups()
        # A dialog still open (a file dialog, a report) would keep the click from Browse.
        for w in self.other_windows():
            if self.s.window_name(w):
                self.s.log(f"dismiss '{self.s.window_name(w)}' ({w}) before Browse")
                self.s.dismiss(w)
        before = set(self.other_windows())
        self.s.click(self.s.idle_control("Browse", "push button"))
        found = []
        end = time.time() + 30
        while not found:
            found = [w for w in set(self.other_windows()) - before if self.s.window_name(w)]
            if not found and time.time() > end:
                fail("Browse opened no file dialog")
            time.sleep(0.1)
        dialog = found[-1]
        path = os.path.join(self.s.work, "patches_05.txt")
        self.s.log(f"choose {path} in '{self.s.window_name(dialog)}'")
        self.s.give_keys(dialog)
        self.s.focused_control("text", timeout=10)  # the dialog's file name entry has the keys
        self.s.key("ctrl+a", "BackSpace")
        self.s.type_text(path)
        self.s.key("Return")
        entry = self.s.control("Filename", "text")
        end = time.time() + 10
        while dialog in self.s.windows() or entry.text() != path:
            if time.time() > end:
                fail(f"choosing {path} left the entry at '{entry.text()}'")
            time.sleep(0.1)

    def load(self, control_or_key):
        before = self.viewer.count_lines(RESOLUTION)
        load = self.s.idle_control("Load", "push button")  # canvas keys, too, wait for it
        if control_or_key == "Load":
            self.s.click(load)
        else:
            self.s.click(self.viewport_point(0))
            self.s.give_keys(self.main)
            self.s.key(control_or_key)
        self.viewer.wait_for_line(RESOLUTION, before, timeout=60)


def answer_to_f(soak):
    """f moves the first camera, which a fly dialog may have sent to 1e308: then its rendering
    fails with a report instead of printing the VRP; either answer shows the viewer alive."""
    viewer = soak.viewer
    pressed, reports = viewer.count_lines("f key was pressed"), len(viewer.error_lines())
    soak.s.idle_control("Load", "push button")
    soak.s.click(soak.viewport_point(3))
    soak.s.give_keys(soak.main)
    soak.s.key("f")
    for _ in range(600):
        if viewer.count_lines("f key was pressed") > pressed or \
                len(viewer.error_lines()) > reports:
            break
        if not viewer.alive():
            fail("the viewer died")
        time.sleep(0.1)
    lines = viewer.stdout_lines()
    if viewer.count_lines("f key was pressed") > pressed:
        # The VRP comes just before the line that names the key.
        last = max(i for i, line in enumerate(lines) if "f key was pressed" in line)
        if last == 0 or not re.fullmatch(r"\[.+, .+, .+\]", lines[last - 1]):
            fail(f"f printed no VRP after the soak: {lines[max(last - 1, 0):last + 1]}")
    elif len(viewer.error_lines()) > reports:
        print(f"f was answered by: {viewer.error_lines()[-1]}")
    else:
        fail("the viewer did not answer f within a minute")


def test(s):
    seed = int(os.environ.get("SOAK_SEED", time.time_ns() % 1000000))
    print(f"soak seed: {seed} (replay with SOAK_SEED={seed})")
    seconds = int(os.environ.get("SOAK_SECONDS", 60))
    soak = Soak(s, random.Random(seed))
    viewer = soak.viewer
    rss_start = viewer.rss_kb()
    soak.load("Load")
    s.idle_control("Load", "push button")  # the load has ended and the scene is drawn
    s.settle()
    start_resolution = soak.resolution()
    scene_kb = viewer.rss_kb() - rss_start
    print(f"memory: {rss_start} kB at start, {rss_start + scene_kb} kB with the scene at "
          f"resolution {start_resolution}; {len(soak.main_controls)} controls")

    soak.end = time.time() + seconds
    rounds, rss_warm, dialogs_warm = 0, None, 0
    while True:
        rounds += 1
        print(f"round {rounds}: {viewer.rss_kb()} kB")
        # The first round has opened every kind of window once: memory from here on compares.
        if rounds == 2:
            rss_warm, dialogs_warm = viewer.rss_kb(), len(soak.dialogs)
        if not soak.round():
            break
    print(f"soak: {rounds} rounds")

    soak.look_at_new_windows()
    soak.browse_for_scene()
    # Typed garbage such as a scale of 1e308 can leave the object with coordinates that cannot
    # be drawn; loading the scene again brings it back, then the first resolution.
    soak.load("Load")
    for _ in range(100):
        current = soak.resolution()
        if current == start_resolution:
            break
        soak.load("r" if current > start_resolution else "R")
    soak.look_at_new_windows()
    answer_to_f(soak)
    if not viewer.alive():
        fail("the viewer died")

    others = [line for line in viewer.error_lines() if not line.startswith("Error: ")]
    if others:
        fail(f"standard error holds more than the dispatcher's reports: {others[:20]}")
    print(f"{len(viewer.error_lines())} reports on standard error")
    rss_end = viewer.rss_kb()
    print(f"memory: {rss_end} kB at the end (one scene takes about {scene_kb} kB)")
    if rss_warm is not None:
        # The scene is back at its first size. Beyond one reload, only the fly dialogs opened
        # since (they stay open) and some toolkit caches explain more memory.
        limit = rss_warm + scene_kb + (len(soak.dialogs) - dialogs_warm) * 1024 + 16384
        if rss_end > limit:
            fail(f"memory grew from {rss_warm} kB after the first round to {rss_end} kB "
                 f"(limit {limit} kB)")
    s.shot("end")
    print("soak passed")


harness.run(test, screen="1920x1200x24")
