"""The viewer in a real X window, driven as a person drives it; shared by the real-window tests.

A test is a function of one `Session`, run by `run(test, screen="1280x1024x24")` from its script
(`run(test, screen, window_manager=True)` runs a window manager on the display too):

    import harness
    def test(s):
        viewer = s.start_viewer({"cameras_05.txt": CAMERAS})
        s.click(s.control("Load", "push button"))
        viewer.expect_lines("Resolution =  2")
        s.eventually("loaded", lambda shot: None if ... else "why not")
    harness.run(test)

The script's arguments are VIEWER PROBE OUTPUT_FOLDER; screenshots go to OUTPUT_FOLDER/<script>,
with the viewer's stdout.txt and stderr.txt at the end, and failure.png when a check fails.
`run` starts Xvfb, a session bus and the accessibility bus, gives the test a private work folder,
and ends the viewer afterwards; the test's environment is `Session.env`, given to every program
it starts, and the runner's own environment is left alone. `fail(what)` raises `Failure`, which
ends a test; the report shows the viewer's output. A missing tool or Python module makes the test
exit 77 (`SKIP`). A new test is a script <name>.py here, registered by adding
"<name> <seconds>" to the list in CMakeLists.txt. Controls are awaited for up to 5 s, windows
10 s, before a failure.

front_and_perspective(front_viewport, perspective_viewport, perspective_extra="")
                           a camera file's text: a parallel front view and a perspective from
                           z = 4, both seeing the cube from -2 to 2, in those viewports
Session (one X display): viewer_path, probe_path, out (screenshots), work (the viewer's folder),
  env, viewer (the last launched), main_window (after start_viewer)
  launch(files, arguments=(), program=None)  writes the files (name -> text) into the work
                           folder and starts the viewer (or `program`, such as an installed
                           viewer_05) there with those arguments; returns the Viewer at once
  start_viewer(files, title=None, arguments=(), program=None)  the same, then waits (30 s) for
                           its main window, showing the canvas and settled: the window titled
                           `title`, by default "Wireframe Viewer" or "FILE - Wireframe Viewer"
  control(name, role=None, timeout=5)  the control a person reads as `name` (its label or
                           accessible name): a Control with its screen rectangle; role e.g.
                           "push button"
  idle_control(name, role=None, timeout=120)  the same once it is enabled, i.e. no command is
                           running
  focused_control(role=None, timeout=5)  the control that has the keys, waited for
  settle()                 waits until the viewer has handled the input sent so far (its main
                           thread answers the accessibility bus); click() ends with it
  popups(), close_popups()  the viewer's open lists, menus and tips (override-redirect X
                           windows); closing them with Escape, each awaited until it is gone
  labelled(label, role=None)  the control (of `role`) that the label `label` labels, as a
                           screen reader finds it: by the "labelled by" relation, the way a
                           chooser named by its choice is announced
  field_after(label, near=None, role=None)  the first control (of `role`) after the label
                           `label`: entries and spin boxes, named by the label a person reads
                           beside them; `near` picks the bar that also holds a control of that name
  controls(window)         every control of an X window, for the soak
  window(title, timeout=10, pattern=None)  the X window id of a visible window of that title,
                           or whose title matches the regular expression `pattern`
  windows(), window_name(window), window_rect(window) -> Rect, move_window(window, x, y),
  focus(window)
  resize_window(window, width, height)  xdotool asks the X server directly: with no window
                           manager, the window's minimum size does not stop it
  give_keys(window)        focus(window), waited for until the X server gives it the keys
  dismiss(window)          Escape to a dialog once it has the keys; waits until it is gone
  close_request(window)    WM_DELETE_WINDOW, as a window manager sends it
  click(target, button=1)  a real click at a Control's centre or at an (x, y) point
  press(x, y, button=1), move(x, y), release(button=1)   a drag, step by step
  key(*names)              keys as xdotool names them ("f", "shift+Right", "ctrl+a")
  key_down(name), key_up(name)   a key held, as through a drag ("shift")
  type_text(text)          typing into the focused control
  shot(name=None)          a screenshot (a Shot); kept as <name>.png when named
  canvas(shot)             the canvas widget's screen rectangle: the yellow area
  steady_shot(name, rect)  (shot, checksum) once two screenshots a moment apart agree in rect
  eventually(name, check, what=None, timeout=5)  screenshots until check(shot) returns None;
                           else fails with "what: " (what defaults to name) and the reason check
                           returned last
  log(action)              notes an action in actions.txt; a failure report shows the last 20
  probe(canvas, *commands) what the core draws for that canvas size, the camera file in the
                           work folder and the commands (see scene_probe.cpp): a Picture
Viewer (the program's process and its two streams): process, stdout_path, stderr_path
  expect_lines(*lines)     the next lines of standard output are exactly these (waits 5 s)
  no_new_lines(what)       nothing printed beyond the lines expected so far
  wait_for_line(pattern, count=0, timeout=5)  waits until more than `count` lines match the
                           regular expression; returns the last one
  count_lines(pattern)     how many lines of standard output match
  stdout_lines()           standard output so far
  error_lines()            standard error, less the toolkit's notes on its runtime folder
  alive(), wait_exit(timeout=5) -> status or None, rss_kb(), stop()
Shot (one screenshot, screen coordinates): image, path
  pixel(x, y) -> "RRGGBB";  crop(rect);  checksum(rect);  count_dark(rect);
  extent(rect, colour) -> Rect or None;  entry_look(rect) -> "enabled" | "disabled" | "unclear ..."
Picture (canvas pixels; move by the canvas's x, y for the screen):
  viewports[camera] -> Rect;  lines[camera] -> [(x1, y1, x2, y2)] drawn lines
  ends(camera) -> sorted distinct line ends;  line_extent(camera) -> Rect or None
  volumes[(viewer, owner)] -> owner's view-volume lines in viewer (after the probe's "volumes")
Control: name role rect accessible, arrow(up) -> the point of a spin box's arrow, inside() ->
  Rect of the text area, text() -> the text an entry or spin box shows, enabled()
Rect(x, y, w, h), Rect.corners(left, top, right, bottom): x y w h, left top right bottom
  (inclusive), centre(), moved(dx, dy), inset(left, top, right, bottom), ==
"""

import ctypes
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77


class Failure(Exception):
    """A check that did not hold: the message says what and where."""


def fail(what):
    raise Failure(what)


def front_and_perspective(front_viewport, perspective_viewport, perspective_extra=""):
    """The text of a camera file with two cameras that both see the cube from -2 to 2: a parallel
    front view and a perspective from z = 4; the viewports are "s" fields, and `perspective_extra`
    adds lines to the perspective camera just before its window."""
    return (f"c\ni Front view\nt parallel\nw -2 2 -2 2 -2 2\ns {front_viewport}\n"
            f"c\ni Perspective\nt perspective\np 0 0 4\n{perspective_extra}"
            f"w -2 2 -2 2 -2 2\ns {perspective_viewport}\n")


class Rect:
    """A screen or canvas rectangle, `right` and `bottom` inclusive."""

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = int(x), int(y), int(w), int(h)

    @classmethod
    def corners(cls, left, top, right, bottom):
        return cls(left, top, right - left + 1, bottom - top + 1)

    left = property(lambda self: self.x)
    top = property(lambda self: self.y)
    right = property(lambda self: self.x + self.w - 1)
    bottom = property(lambda self: self.y + self.h - 1)

    def centre(self):
        return (self.x + (self.w - 1) // 2, self.y + (self.h - 1) // 2)

    def moved(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.w, self.h)

    def inset(self, left, top, right, bottom):
        return Rect.corners(self.left + left, self.top + top, self.right - right,
                            self.bottom - bottom)

    def __eq__(self, other):
        if not isinstance(other, Rect):
            return NotImplemented
        return (self.x, self.y, self.w, self.h) == (other.x, other.y, other.w, other.h)

    def __repr__(self):
        return f"({self.left}, {self.top})-({self.right}, {self.bottom})"


class Control:
    """A control on the screen as accessibility reports it."""

    def __init__(self, name, role, rect, accessible):
        self.name, self.role, self.rect, self.accessible = name, role, rect, accessible

    def arrow(self, up):
        """Where a spin box's up or down arrow is: at its right end, top or bottom half."""
        r = self.rect
        return (r.right - 6, r.top + r.h // 4 if up else r.bottom - r.h // 4)

    def inside(self):
        """The text area of an entry or spin box, within its frame and beside any arrows."""
        arrows = 14 if self.role == "spin button" else 0
        return self.rect.inset(3, 4, 3 + arrows, self.rect.h - 18)

    def text(self):
        """The text an entry or spin box shows."""
        t = self.accessible.queryText()
        return t.getText(0, t.characterCount)

    def enabled(self):
        import pyatspi
        return self.accessible.getState().contains(pyatspi.STATE_ENABLED)

    def __repr__(self):
        return f"{self.role} '{self.name}' at {self.rect}"


def _hex(rgb):
    return "%02X%02X%02X" % rgb[:3]


class Shot:
    """One screenshot of the whole screen."""

    def __init__(self, image, path=None):
        self.image, self.path = image, path

    def pixel(self, x, y):
        return _hex(self.image.getpixel((x, y)))

    def crop(self, rect):
        return self.image.crop((rect.left, rect.top, rect.right + 1, rect.bottom + 1))

    def checksum(self, rect):
        return hashlib.md5(self.crop(rect).tobytes()).hexdigest()

    def count_dark(self, rect):
        """Pixels darker than mid grey."""
        return sum(self.crop(rect).convert("L").histogram()[:128])

    def extent(self, rect, colour):
        """The bounding Rect (screen) of the pixels of exactly `colour` ("RRGGBB"), or None."""
        from PIL import ImageChops
        wanted = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
        channels = self.crop(rect).convert("RGB").split()
        masks = [c.point(lambda v, w=w: 255 if v == w else 0) for c, w in zip(channels, wanted)]
        box = ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2]).getbbox()
        if box is None:
            return None
        return Rect.corners(rect.x + box[0], rect.y + box[1], rect.x + box[2] - 1,
                            rect.y + box[3] - 1)

    def entry_look(self, rect):
        """An entry's look: "enabled" (white ground, dark text) or "disabled" (grey on grey)."""
        lo, hi = self.crop(rect).convert("L").getextrema()
        if lo < 77 and hi > 252:
            return "enabled"
        if lo > 127 and hi < 252:
            return "disabled"
        return f"unclear (grey {lo} to {hi})"


class Picture:
    """What the core draws: per camera its viewport Rect and its drawn lines (canvas pixels);
    with the view volumes on, volumes[(viewer, owner)] holds the lines of owner's volume."""

    def __init__(self, text):
        self.viewports, self.lines, self.volumes = {}, {}, {}
        for line in text.splitlines():
            f = line.split()
            if len(f) < 3 or f[0] != "probe":
                continue
            camera, values = int(f[2]), [int(v) for v in f[4:]]
            if f[3] == "viewport":
                self.viewports[camera] = Rect.corners(*values)
                self.lines.setdefault(camera, [])
            elif f[3] == "volume":
                self.volumes.setdefault((camera, values[0]), []).append(tuple(values[1:]))
            else:
                self.lines.setdefault(camera, []).append(tuple(values))

    def ends(self, camera):
        """The distinct end points of a camera's lines."""
        return sorted({p for x1, y1, x2, y2 in self.lines[camera] for p in ((x1, y1), (x2, y2))})

    def line_extent(self, camera):
        """The bounding Rect of a camera's lines, or None when it draws none."""
        ends = self.ends(camera)
        if not ends:
            return None
        xs, ys = [p[0] for p in ends], [p[1] for p in ends]
        return Rect.corners(min(xs), min(ys), max(xs), max(ys))


class Viewer:
    """The viewer's process, started in the work folder, with its output in files there."""

    def __init__(self, session, executable, arguments=()):
        self.session = session
        folder = session.work
        self.stdout_path = os.path.join(folder, "stdout.txt")
        self.stderr_path = os.path.join(folder, "stderr.txt")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([executable, *arguments], cwd=folder, stdout=out,
                                            stderr=err, env=session.env)
        self.seen = 0  # lines of standard output expected so far
        self.status = None

    def stdout_lines(self):
        with open(self.stdout_path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()

    def error_lines(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return [line for line in f.read().splitlines() if not line.startswith("QStandardPaths")]

    def expect_lines(self, *lines):
        got = []
        for _ in range(50):
            got = self.stdout_lines()
            if len(got) >= self.seen + len(lines):
                break
            time.sleep(0.1)
        for i, want in enumerate(lines):
            n = self.seen + i
            line = got[n] if n < len(got) else "(nothing)"
            if line != want:
                fail(f"stdout line {n + 1} is '{line}', expected '{want}'")
        self.seen += len(lines)

    def no_new_lines(self, what):
        self.session.settle()
        extra = self.stdout_lines()[self.seen:]
        if extra:
            fail(f"{what} printed: {extra}")

    def count_lines(self, pattern):
        return sum(1 for line in self.stdout_lines() if re.search(pattern, line))

    def wait_for_line(self, pattern, count=0, timeout=5):
        end = time.time() + timeout
        while time.time() < end:
            found = [line for line in self.stdout_lines() if re.search(pattern, line)]
            if len(found) > count:
                return found[-1]
            if not self.alive():
                fail("the viewer ended")
            time.sleep(0.1)
        fail(f"the viewer printed no new line matching '{pattern}' within {timeout} s")

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=5):
        try:
            self.status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        return self.status

    def rss_kb(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        if self.alive():
            self.process.kill()
            self.process.wait()


class Session:
    """One X display with its buses, a work folder and at most one viewer."""

    def __init__(self, viewer_path, probe_path, out, work, env):
        self.viewer_path, self.probe_path = viewer_path, probe_path
        self.out, self.work, self.env = out, work, env
        self.viewer = None
        self.actions = os.path.join(out, "actions.txt")
        if os.path.exists(self.actions):
            os.remove(self.actions)
        self._display = None

    # --- the viewer
    def launch(self, files, arguments=(), program=None):
        """Writes the files into the work folder and starts the viewer there; no waiting."""
        for name, text in files.items():
            with open(os.path.join(self.work, name), "w", encoding="utf-8") as f:
                f.write(text)
        self.viewer = Viewer(self, program or self.viewer_path, arguments)
        return self.viewer

    MAIN_WINDOW = r"^(.+ - )?Wireframe Viewer$"  # the title names the file last loaded

    def start_viewer(self, files, title=None, arguments=(), program=None):
        """Launches the viewer and waits for its main window, painted and settled."""
        self.launch(files, arguments, program)
        self.main_window = self.window(title, timeout=30,
                                       pattern=None if title else self.MAIN_WINDOW)
        self._wait_for_first_paint()
        return self.viewer

    def _wait_for_first_paint(self):
        """Until the main window shows the yellow canvas and two screenshots in a row agree."""
        rect = self.window_rect(self.main_window)
        last = []

        def settled(shot):
            if shot.extent(rect, "FFFF00") is None:
                return "no yellow canvas in it"
            last.append(shot.checksum(rect))
            return None if last[-2:] == [last[-1]] * 2 else "it is still changing"
        self.eventually(None, settled, "the main window's first paint", timeout=10)

    def steady_shot(self, name, rect):
        """A screenshot once two taken a moment apart agree over `rect`, and its checksum there."""
        before = None
        for _ in range(20):
            shot = self.shot(name)
            now = shot.checksum(rect)
            if now == before:
                return shot, now
            before = now
            time.sleep(0.25)  # the moment between the two screenshots compared
        fail(f"{name}: the canvas keeps changing")

    def probe(self, canvas, *commands):
        args = [self.probe_path, str(canvas.w), str(canvas.h)] + [str(c) for c in commands]
        done = subprocess.run(args, cwd=self.work, capture_output=True, text=True, timeout=60,
                              env=self.env)
        if done.returncode != 0:
            fail(f"scene_probe {' '.join(args[1:])} failed: {done.stderr.strip()}")
        return Picture(done.stdout)

    def log(self, action):
        """Notes an action in actions.txt of the output folder; a failure shows the last 20."""
        with open(self.actions, "a", encoding="utf-8") as f:
            f.write(action + "\n")

    # --- accessibility
    def _application(self, timeout=5):
        """The viewer on the accessibility bus, waited for: a window can be on the screen
        before its program has registered there."""
        import pyatspi
        end = time.time() + timeout
        while True:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.viewer.process.pid:
                    return app
            if time.time() > end or not self.viewer.alive():
                fail("the viewer is not on the accessibility bus")
            time.sleep(0.2)

    def _walk(self, node):
        """The node and every descendant on the screen (a closed list's items are not)."""
        try:
            node.clear_cache()
        except Exception:
            pass
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None and self._showing(child):
                yield from self._walk(child)

    def _control(self, node):
        import pyatspi
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return Control(node.name, node.getRoleName(), Rect(e.x, e.y, e.width, e.height), node)

    def _showing(self, node):
        import pyatspi
        return node.getState().contains(pyatspi.STATE_SHOWING)

    def _find(self, predicate, what, timeout=5):
        end = time.time() + timeout
        while True:
            app = self._application()
            found = [n for n in self._walk(app) if predicate(n)]
            if found:
                return found
            if time.time() > end:
                fail(f"no {what} on the screen")
            time.sleep(0.2)

    def control(self, name, role=None, timeout=5):
        found = self._find(lambda n: n.name == name and (role is None or n.getRoleName() == role),
                           f"{role or 'control'} named '{name}'", timeout)
        return self._control(found[0])

    def idle_control(self, name, role=None, timeout=120):
        """The control, once it is enabled: a running command disables the controls that start
        commands, and a click on one then does nothing."""
        found = self._find(lambda n: n.name == name and (role is None or n.getRoleName() == role)
                           and self._control(n).enabled(),
                           f"enabled {role or 'control'} named '{name}'", timeout)
        return self._control(found[0])

    def focused_control(self, role=None, timeout=5):
        """The control (of `role`) that has the keyboard focus, waited for."""
        import pyatspi
        found = self._find(lambda n: (role is None or n.getRoleName() == role)
                           and n.getState().contains(pyatspi.STATE_FOCUSED),
                           f"focused {role or 'control'}", timeout)
        return self._control(found[0])

    def settle(self, timeout=60):
        """Until the viewer has handled the input sent so far: its main thread answers the
        accessibility bus only between events, and xdotool returns once the X server has
        passed the input on. A viewer that has ended has nothing left to handle."""
        if self.viewer is None or not self.viewer.alive():
            return
        end = time.time() + timeout
        while True:
            try:
                app = self._application()
                app.clear_cache()
                app.childCount  # a question the viewer itself answers
                return
            except Failure:
                if not self.viewer.alive():
                    return
                raise
            except Exception:
                # The bus's own limit on one call passed while the viewer was busy.
                if not self.viewer.alive():
                    return
                if time.time() > end:
                    fail(f"the viewer did not answer within {timeout} s")
                time.sleep(0.1)

    def popups(self):
        """The viewer's open popups: a list, menu or tip is a window that no window manager
        would frame (override-redirect), and the main window's controls get no click while
        one is open (the click only closes it)."""
        from Xlib import X
        d = self._x()
        pid_atom = d.intern_atom("_NET_WM_PID")
        found = []
        for w in d.screen().root.query_tree().children:
            try:
                a = w.get_attributes()
                if a.map_state != X.IsViewable or not a.override_redirect:
                    continue
                pid = w.get_full_property(pid_atom, X.AnyPropertyType)
            except Exception:
                continue  # gone meanwhile
            if pid and self.viewer and list(pid.value) == [self.viewer.process.pid]:
                found.append(w.id)
        return found

    def close_popups(self, timeout=5):
        """Closes the viewer's open popups with Escape (a popup has the keys), each awaited
        until it has left the screen."""
        for popup in self.popups():
            self.log(f"close popup {popup}")
            self.key("Escape")
            end = time.time() + timeout
            while popup in self.popups():
                if time.time() > end:
                    fail(f"the popup {popup} stayed open after Escape")
                time.sleep(0.1)

    def labelled(self, label, role=None):
        import pyatspi

        def by(n):
            if role is not None and n.getRoleName() != role:
                return False
            for r in n.getRelationSet():
                if r.getRelationType() == pyatspi.RELATION_LABELLED_BY and any(
                        r.getTarget(i).name == label for i in range(r.getNTargets())):
                    return True
            return False
        return self._control(self._find(by, f"{role or 'control'} labelled '{label}'")[0])

    def field_after(self, label, near=None, role=None):
        """The first control (of `role`) after the label `label` in its bar, the bar that also
        holds a control named `near` when given."""
        def bars():
            for n in self._find(lambda n: n.name == label and n.getRoleName() == "label",
                                f"label '{label}'"):
                bar = n.parent
                names = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
                if near is None or near in names:
                    yield bar, n.getIndexInParent()
        for bar, index in bars():
            for i in range(index + 1, bar.childCount):
                child = bar.getChildAtIndex(i)
                if role is None or child.getRoleName() == role:
                    return self._control(child)
        fail(f"no {role or 'control'} after the label '{label}'" +
             (f" beside '{near}'" if near else ""))

    def controls(self, window):
        """Every control (button, entry, spin box, selector) of the X window `window`."""
        roles = {"push button", "radio button", "check box", "text", "spin button", "combo box"}
        name, rect = self.window_name(window), self.window_rect(window)

        def is_it(n):
            if n.name != name or n.parent is None or n.parent.getRoleName() != "application":
                return False
            e = self._control(n).rect
            return (e.x, e.y) == (rect.x, rect.y)
        top = self._find(is_it, f"window '{name}' at ({rect.x}, {rect.y})")[0]
        return [self._control(n) for n in self._walk(top) if n.getRoleName() in roles]

    # --- X windows
    def window(self, title, timeout=10, pattern=None):
        pattern = pattern or f"^{re.escape(title)}$"
        try:
            out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                  pattern], env=self.env, capture_output=True,
                                 text=True, timeout=timeout).stdout.split()
        except subprocess.TimeoutExpired:
            out = []
        if not out:
            fail(f"no window titled '{title or pattern}'")
        return int(out[0])

    def windows(self):
        """The ids of every visible window with a name."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                             env=self.env, capture_output=True, text=True).stdout
        return [int(w) for w in out.split()]

    def window_name(self, window):
        return self._xdotool("getwindowname", str(window), check=False).strip()

    def window_rect(self, window):
        out = self._xdotool("getwindowgeometry", "--shell", str(window))
        g = dict(line.split("=") for line in out.split())
        return Rect(g["X"], g["Y"], g["WIDTH"], g["HEIGHT"])

    def focus(self, window):
        """Gives the window the keyboard focus; a window gone meanwhile is no failure."""
        self._xdotool("windowfocus", str(window), check=False)

    def give_keys(self, window, timeout=10):
        """Gives the window the keyboard focus and waits until the X server says it has it:
        without a window manager a new dialog does not always get the keys at once, and a key
        sent before goes elsewhere. False when the window has left the screen meanwhile."""
        self.focus(window)
        end = time.time() + timeout
        while self._xdotool("getwindowfocus", "-f", check=False).strip() != str(window):
            if window not in self.windows():
                return False
            if time.time() > end:
                fail(f"the window '{self.window_name(window)}' did not get the keys")
            time.sleep(0.1)
        return True

    def dismiss(self, window, timeout=10):
        """Escape to a dialog once it has the keys, awaited until the dialog has left the
        screen."""
        if not self.give_keys(window, timeout):
            return
        end = time.time() + timeout
        self.key("Escape")
        while window in self.windows():
            if time.time() > end:
                fail(f"Escape did not close the window '{self.window_name(window)}'")
            time.sleep(0.1)

    def move_window(self, window, x, y):
        self._xdotool("windowmove", "--sync", str(window), str(x), str(y), check=False)

    def resize_window(self, window, width, height):
        self._xdotool("windowsize", str(window), str(width), str(height))

    def close_request(self, window):
        from Xlib import X
        from Xlib.protocol import event
        d = self._x()
        target = d.create_resource_object("window", window)
        message = event.ClientMessage(
            window=target, client_type=d.intern_atom("WM_PROTOCOLS"),
            data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        target.send_event(message)
        d.flush()

    # --- input
    def _xdotool(self, *args, check=True):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and done.returncode != 0:
            fail(f"xdotool {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout

    @staticmethod
    def _point(target):
        return target.rect.centre() if isinstance(target, Control) else target

    def click(self, target, button=1):
        x, y = self._point(target)
        self._xdotool("mousemove", str(x), str(y), "click", str(button))
        self.settle()

    def press(self, x, y, button=1):
        self._xdotool("mousemove", str(x), str(y), "mousedown", str(button))

    def move(self, x, y):
        self._xdotool("mousemove", str(x), str(y))

    def release(self, button=1):
        self._xdotool("mouseup", str(button))

    def key(self, *names):
        self._xdotool("key", *names)

    def key_down(self, name):
        self._xdotool("keydown", name)

    def key_up(self, name):
        self._xdotool("keyup", name)

    def type_text(self, text):
        if text:
            self._xdotool("type", "--delay", "2", "--", text)

    # --- the screen
    def _x(self):
        if self._display is None:
            from Xlib import display
            self._display = display.Display(self.env["DISPLAY"])
        return self._display

    def shot(self, name=None):
        image = _root_image(self.env["DISPLAY"])
        path = None
        if name:
            path = os.path.join(self.out, name + ".png")
            image.save(path)
        return Shot(image, path)

    def canvas(self, shot):
        found = shot.extent(Rect(0, 0, *shot.image.size), "FFFF00")
        if found is None:
            fail("no yellow canvas on the screen")
        return found

    def eventually(self, name, check, what=None, timeout=5):
        """Screenshots until check(shot) returns None; the last one is kept as name.png. The
        failure reads "what: reason" (what defaults to name)."""
        end = time.time() + timeout
        while True:
            shot = self.shot(name)
            why = check(shot)
            if why is None:
                return shot
            if time.time() > end:
                fail(f"{what or name}: {why}")
            time.sleep(0.25)


# --- screenshots: XGetImage through libX11 is several times faster than a client in Python

class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_x11 = {}


def _root_image(display_name):
    """The whole screen as a PIL RGB image (a 24-bit TrueColor screen, as Xvfb's)."""
    from PIL import Image
    if "lib" not in _x11:
        lib = ctypes.CDLL("libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        lib.XDisplayWidth.argtypes = lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _x11["lib"] = lib
        _x11["display"] = lib.XOpenDisplay(display_name.encode())
        if not _x11["display"]:
            fail(f"cannot open the display {display_name}")
    lib, d = _x11["lib"], _x11["display"]
    w, h = lib.XDisplayWidth(d, 0), lib.XDisplayHeight(d, 0)
    z_pixmap = 2
    image = lib.XGetImage(d, lib.XDefaultRootWindow(d), 0, 0, w, h, 0xFFFFFFFF, z_pixmap)
    if not image:
        fail("cannot read the screen")
    try:
        x = image.contents
        data = ctypes.string_at(x.data, x.bytes_per_line * x.height)
        return Image.frombytes("RGB", (w, h), data, "raw", "BGRX", x.bytes_per_line)
    finally:
        lib.XDestroyImage(image)


# --- running a test

def _missing_tools(window_manager=False):
    tools = ("Xvfb", "xdotool", "dbus-daemon", "dbus-send") + (("openbox",) if window_manager
                                                                  else ())
    missing = [t for t in tools if shutil.which(t) is None]
    if not os.path.exists(AT_SPI_LAUNCHER):
        missing.append(AT_SPI_LAUNCHER)
    for module in ("pyatspi", "Xlib", "PIL"):
        try:
            __import__(module)
        except ImportError:
            missing.append(f"python module {module}")
    return missing


AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def _start_display(env, screen, processes):
    """Starts Xvfb on a free display number; sets DISPLAY in env."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(xvfb)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        fail("Xvfb did not start")
    env["DISPLAY"] = ":" + number


def _start_window_manager(env, processes, timeout=10):
    """A window manager that frames, places and focuses windows and knows full screen, as a
    desktop's does; waited for until it has announced itself on the root window."""
    from Xlib import display
    processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    d = display.Display(env["DISPLAY"])
    check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
    end = time.time() + timeout
    while d.screen().root.get_full_property(check, 0) is None:
        if time.time() > end:
            fail("the window manager did not start")
        time.sleep(0.1)
    d.close()


def _start_buses(env, work, processes):
    """A session bus and the accessibility bus, so that the toolkit shows its widgets."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                            f"--address=unix:path={work}/bus"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    processes.append(bus)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    processes.append(subprocess.Popen([AT_SPI_LAUNCHER, "--launch-immediately"], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    _wait_for_accessibility_bus(env)
    _connect_accessibility(env)


def _wait_for_accessibility_bus(env, timeout=10):
    """Until the accessibility bus answers on the session bus."""
    end = time.time() + timeout
    while subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                          "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        if time.time() > end:
            fail("the accessibility bus did not start")
        time.sleep(0.1)


def _connect_accessibility(env):
    """Connects this process to the test's accessibility bus. The library finds the bus from the
    environment once, on first use, and keeps the connection; the test's variables are set for
    that moment only, so the runner's own environment is left as it was."""
    import pyatspi
    names = ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")
    saved = {name: os.environ.get(name) for name in names}
    os.environ.update({name: env[name] for name in names})
    try:
        pyatspi.Registry.getDesktop(0).childCount
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def run(test, screen="1280x1024x24", window_manager=False):
    """Runs test(session) under a fresh Xvfb; exits 0, 1 (failed) or 77 (skipped)."""
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} VIEWER PROBE OUTPUT_FOLDER")
    missing = _missing_tools(window_manager)
    if missing:
        print("skipped, not installed: " + ", ".join(missing))
        sys.exit(SKIP)
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    out = os.path.join(sys.argv[3], name)
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp()
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
    os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
    processes = []
    session = Session(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), out, work, env)
    status = 0
    try:
        _start_display(env, screen, processes)
        if window_manager:
            _start_window_manager(env, processes)
        _start_buses(env, work, processes)
        test(session)
        print(f"screenshots in {out}")
    except Failure as f:
        status = 1
        print(f"FAILED: {f}")
        _report_failure(session)
    except Exception:
        status = 1
        traceback.print_exc()
        _report_failure(session)
    finally:
        if session.viewer:
            session.viewer.stop()
            for stream in ("stdout", "stderr"):
                shutil.copy(os.path.join(work, stream + ".txt"), out)
        for p in reversed(processes):
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(status)


def _report_failure(session):
    """The screen and the end of the viewer's two streams (copied whole to the output folder)."""
    try:
        session.shot("failure")
    except Exception:
        pass
    if os.path.exists(session.actions):
        with open(session.actions, encoding="utf-8") as f:
            print("--- last actions\n" + "".join(f.readlines()[-20:]), end="")
    if session.viewer is None:
        return
    for title, path in (("stdout", session.viewer.stdout_path),
                        ("stderr", session.viewer.stderr_path)):
        with open(path, errors="replace") as f:
            lines = f.read().splitlines()
        print(f"--- viewer {title}" + (f" (last 40 of {len(lines)} lines)" if len(lines) > 40
                                       else ""))
        print("\n".join(lines[-40:]))
