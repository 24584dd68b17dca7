#!/usr/bin/env python3
"""`cmake --install` into a temporary prefix whose name holds a blank: every file of the
standard tree and nothing else; the desktop entry, the metadata and the manual page pass their
validators and name the install's own paths; the manual page names every option the usage text
lists; the icons have their sizes; the MIME types compile; the examples and the licence are the
source's; the installed program runs.

Usage: install_test.py BUILD_DIR SOURCE_DIR. Exits 77 (skipped) when a validator is missing."""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

APP_ID = "org.wireframe_viewer.viewer_05"
EXAMPLES = ["cameras_05.txt", "cube.txt", "mixed.txt", "patches_05.txt", "ring.obj"]
EXPECTED = {
    "bin/viewer_05",
    "bin/mesh_reader_05",
    f"share/applications/{APP_ID}.desktop",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/icons/hicolor/48x48/apps/{APP_ID}.png",
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/mime/packages/{APP_ID}.xml",
    "share/man/man1/viewer_05.1",
    "share/doc/viewer_05/copyright",
} | {f"share/viewer_05/{name}" for name in EXAMPLES}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(*command, env=None):
    return subprocess.run(command, capture_output=True, text=True, env=env)


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def usage_options(program):
    """The long options the usage text lists (--help), each once."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    usage = run(program, "--help", env=env).stdout
    return sorted(set(re.findall(r"^\s+(?:-\w, )?(--[\w-]+)", usage, re.M)))


def check_desktop_entry(prefix):
    path = os.path.join(prefix, "share/applications", APP_ID + ".desktop")
    done = run("desktop-file-validate", path)
    check(done.returncode == 0 and not done.stdout.strip(),
          f"desktop-file-validate: {done.stdout}{done.stderr}")
    entry = dict(line.split("=", 1) for line in open(path, encoding="utf-8").read().splitlines()
                 if "=" in line)
    program = os.path.join(prefix, "bin/viewer_05")
    cameras = os.path.join(prefix, "share/viewer_05/cameras_05.txt")
    check(entry.get("Exec") == f'"{program}" --cameras "{cameras}" --frame %f',
          f"the Exec line is {entry.get('Exec')!r}")
    check(entry.get("TryExec") == program, f"TryExec is {entry.get('TryExec')!r}")
    check(entry.get("Icon") == APP_ID, f"Icon is {entry.get('Icon')!r}")
    return [t for t in entry.get("MimeType", "").split(";") if t]


def check_metadata(prefix, program, mime_types):
    path = os.path.join(prefix, "share/metainfo", APP_ID + ".metainfo.xml")
    done = run("appstreamcli", "validate", "--no-net", "--explain", path)
    check(done.returncode == 0, f"appstreamcli validate: {done.stdout}{done.stderr}")
    root = ET.parse(path).getroot()
    check(root.findtext("id") == APP_ID, "the metadata's id")
    check(root.findtext("launchable") == APP_ID + ".desktop", "the metadata's launchable")
    check(root.findtext("project_license") == "MIT", "the metadata's licence")
    check(root.find("screenshots/screenshot/caption") is not None, "the screenshot's caption")
    provided = [m.text for m in root.findall("provides/mediatype")]
    check(provided == mime_types, f"the metadata provides {provided}, the entry {mime_types}")
    check(root.findtext("provides/binary") == "viewer_05", "the metadata's binary")
    version = run(program, "--version", env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    newest = root.find("releases/release").get("version")
    check(version.stdout == f"viewer_05 {newest}\n",
          f"the newest release {newest} is not the program's: {version.stdout!r}")


def check_manual(prefix, program):
    path = os.path.join(prefix, "share/man/man1/viewer_05.1")
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_KEEP_FORMATTING="")
    done = run("man", "--warnings", "-E", "UTF-8", "-l", path, env=env)
    check(done.returncode == 0 and not done.stderr.strip(), f"man -l: {done.stderr}")
    page = done.stdout
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS",
                    "EXAMPLES"):
        check(re.search(f"^{section}$", page, re.M), f"the manual page has no {section}")
    options = page[page.index("\nOPTIONS"):page.index("\nFILES")]
    for option in usage_options(program):
        check(re.search(rf"^\s+(-\w, )?{re.escape(option)}\b", options, re.M),
              f"the manual page's OPTIONS do not name {option}")
    for status in ("0", "1", "2"):
        check(re.search(rf"^\s+{status}\s", page[page.index("EXIT STATUS"):], re.M),
              f"the manual page gives no exit status {status}")
    check(os.path.join(prefix, "share/viewer_05/cameras_05.txt") in page,
          "the manual page does not say where the example camera file is")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def check_icons(prefix):
    for size in (48, 256):
        path = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps", APP_ID + ".png")
        check(png_size(path) == (size, size), f"the {size} px icon is {png_size(path)}")
    svg = ET.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps", APP_ID + ".svg"))
    box = svg.getroot().get("viewBox", "").split()
    check(len(box) == 4 and box[2] == box[3], f"the SVG icon is not square: {box}")


def check_mime_types(prefix, mime_types):
    """Ours compile with the system's, and every type the entry opens is known to one of them."""
    data = tempfile.mkdtemp()
    mime = os.path.join(data, "mime")
    try:
        shutil.copytree(os.path.join(prefix, "share/mime/packages"), os.path.join(mime, "packages"))
        shutil.copy("/usr/share/mime/packages/freedesktop.org.xml", os.path.join(mime, "packages"))
        env = dict(os.environ, XDG_DATA_HOME=data, XDG_DATA_DIRS=data)
        done = run("update-mime-database", mime, env=env)
        check(done.returncode == 0 and not done.stderr.strip(),
              f"update-mime-database: {done.stderr}")
        known = set(open(os.path.join(mime, "types")).read().split())
        for name in mime_types:
            check(name in known, f"the MIME type {name} is defined nowhere")
        globs = open(os.path.join(mime, "globs2")).read()
        for pattern, name in (("*.ply", "application/x-ply"), ("*.dae", "model/vnd.collada+xml"),
                              ("*.off", "model/x-geomview-off")):
            check(f":{name}:{pattern}" in globs, f"{pattern} is not {name}")
    finally:
        shutil.rmtree(data)


def check_files_from_source(prefix, source):
    for name in EXAMPLES:
        with open(os.path.join(source, "examples", name), "rb") as a, \
                open(os.path.join(prefix, "share/viewer_05", name), "rb") as b:
            check(a.read() == b.read(), f"the installed {name} differs from examples/{name}")
    copyright = open(os.path.join(prefix, "share/doc/viewer_05/copyright")).read()
    check(copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                               "copyright-format/1.0/"), "the copyright file's format line")
    # The licence paragraph: LICENSE's grant, each line indented, a blank line written " .".
    grant = "\n".join(line[1:] if line != " ." else "" for line in
                      copyright.split("License: Expat\n")[-1].splitlines())
    licence = open(os.path.join(source, "LICENSE")).read()
    check(grant == licence[licence.index("Permission is hereby granted"):].rstrip("\n"),
          "the copyright file's licence text differs from LICENSE")


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} BUILD_DIR SOURCE_DIR")
    build, source = sys.argv[1:]
    missing = [t for t in ("desktop-file-validate", "appstreamcli", "man", "update-mime-database")
               if shutil.which(t) is None]
    if missing:
        print("skipped, not installed: " + ", ".join(missing))
        sys.exit(77)
    work = tempfile.mkdtemp()
    try:
        prefix = os.path.join(work, "a prefix")
        done = run(shutil.which("cmake") or "cmake", "--install", build, "--prefix", prefix)
        if done.returncode != 0:
            sys.exit(f"FAILED: cmake --install: {done.stderr}")
        found = files_under(prefix)
        check(found == EXPECTED, f"installed {sorted(found - EXPECTED)} beyond the tree, "
                                 f"without {sorted(EXPECTED - found)}")
        program = os.path.join(prefix, "bin/viewer_05")
        mime_types = check_desktop_entry(prefix)
        check_metadata(prefix, program, mime_types)
        check_manual(prefix, program)
        check_icons(prefix)
        check_mime_types(prefix, mime_types)
        check_files_from_source(prefix, source)
    finally:
        shutil.rmtree(work)
    for failure in failures:
        print("FAILED: " + failure)
    sys.exit(1 if failures else 0)


main()
