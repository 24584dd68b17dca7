#!/usr/bin/env python3
"""`cpack -G DEB` of a Release build: one package whose files are exactly what `cmake --install`
lays out under /usr, whose Depends name the package of every shared library the program links
(generated, no test library among them), and which apt can install on this system.

Usage: package_test.py BUILD_DIR. Exits 77 (skipped) when cpack's or dpkg's tools are missing."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(*command, env=None, cwd=None):
    return subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd)


def packaged_files(deb):
    """The package's files and links, as paths from its root."""
    listing = run("dpkg-deb", "--contents", deb).stdout.splitlines()
    return {line.split()[5].removeprefix("./") for line in listing if line[0] in "-l"}


def installed_files(build, root):
    env = dict(os.environ, DESTDIR=root)
    done = run("cmake", "--install", build, "--prefix", "/usr", env=env)
    if done.returncode != 0:
        sys.exit(f"FAILED: cmake --install: {done.stderr}")
    found = set()
    for folder, _, names in os.walk(root):
        found |= {os.path.relpath(os.path.join(folder, n), root) for n in names}
    return found


def library_packages(program):
    """For each shared library the program needs, the packages that hold it."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]",
                        run("readelf", "--dynamic", program).stdout)
    holders = {}
    for library in needed:
        owners = run("dpkg", "--search", f"*/{library}").stdout
        holders[library] = {line.split(":")[0] for line in owners.splitlines() if ":" in line}
    return holders


def check_depends(deb, work):
    depends = run("dpkg-deb", "--field", deb, "Depends").stdout.strip()
    names = {re.sub(r"\s*\(.*\)", "", d).strip() for d in depends.split(",") if d.strip()}
    unpacked = os.path.join(work, "unpacked")
    run("dpkg-deb", "--extract", deb, unpacked)
    holders = library_packages(os.path.join(unpacked, "usr/bin/viewer_05"))
    check(holders, "the packaged program needs no shared library at all")
    for library, packages in holders.items():
        check(packages & names, f"{library} (in {sorted(packages)}) is not in Depends: {depends}")
    for test_only in ("gtest", "gmock", "benchmark", "tinyobjloader"):
        check(not any(test_only in n for n in names), f"Depends names {test_only}: {depends}")
    check("(>= " in depends, f"Depends carries no versions, as dpkg-shlibdeps gives: {depends}")


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} BUILD_DIR")
    build = os.path.abspath(sys.argv[1])
    missing = [t for t in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "readelf")
               if shutil.which(t) is None]
    if missing:
        print("skipped, not installed: " + ", ".join(missing))
        sys.exit(77)
    work = tempfile.mkdtemp()
    try:
        done = run("cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                   "-B", os.path.join(work, "out"), cwd=build)
        debs = glob.glob(os.path.join(work, "out", "*.deb"))
        if done.returncode != 0 or len(debs) != 1:
            sys.exit(f"FAILED: cpack made {debs}: {done.stdout}{done.stderr}")
        deb = debs[0]
        fields = {f: run("dpkg-deb", "--field", deb, f).stdout.strip()
                  for f in ("Package", "Version", "Architecture")}
        version = run(os.path.join(build, "viewer_05"), "--version",
                      env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout.split()[-1]
        check(fields == {"Package": "viewer-05", "Version": version,
                         "Architecture": run("dpkg", "--print-architecture").stdout.strip()},
              f"the package is {fields}")
        packaged = packaged_files(deb)
        installed = installed_files(build, os.path.join(work, "root"))
        check(packaged == installed, f"the package holds {sorted(packaged - installed)} beyond "
                                     f"the install, lacks {sorted(installed - packaged)}")
        check_depends(deb, work)
        if shutil.which("apt-get"):
            simulated = run("apt-get", "install", "--simulate", "--no-install-recommends", deb)
            check(simulated.returncode == 0 and "Inst viewer-05" in simulated.stdout,
                  f"apt-get cannot install the package: {simulated.stdout}{simulated.stderr}")
        print(f"{os.path.basename(deb)}: {len(packaged)} files")
    finally:
        shutil.rmtree(work)
    for failure in failures:
        print("FAILED: " + failure)
    sys.exit(1 if failures else 0)


main()
