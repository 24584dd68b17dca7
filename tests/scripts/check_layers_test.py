#!/usr/bin/env python3
"""scripts/check-layers on the real tree and on copies of it with one fault planted each: a
forbidden include must fail naming its file and line, a cycle between units must fail naming
the units, and the tree as it is must pass."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")


def check(root):
    run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return run.returncode, run.stderr


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tree = self.copy_of_the_tree()

    def copy_of_the_tree(self):
        tree = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tree)
        for top in ("graphic_05", "widgets_05"):
            shutil.copytree(os.path.join(ROOT, top), os.path.join(tree, top))
        return tree

    def append(self, path, text):
        full = os.path.join(self.tree, path)
        with open(full, encoding="utf-8") as f:
            lines = f.read().count("\n")
        with open(full, "a", encoding="utf-8") as f:
            f.write(text)
        return lines + 1  # the line the text starts on

    def test_the_tree_keeps_the_rule(self):
        self.assertEqual(check(self.tree), (0, ""))

    def test_an_include_of_a_higher_layer_fails_at_its_line(self):
        cases = [
            ("graphic_05/support/failure.h", "graphic_05/world/cl_world.h"),
            ("graphic_05/canvas/line_pool.cpp", "graphic_05/geometry/transforms.h"),
            ("graphic_05/geometry/clipping.cpp", "graphic_05/mesh/cl_object_3D.h"),
            ("widgets_05/kit/dispatcher.cpp", "widgets_05/app/main_window.h"),
            ("widgets_05/commands/command_run.cpp", "widgets_05/bars/cl_fly_frame.h"),
        ]
        for path, target in cases:
            with self.subTest(path=path, target=target):
                self.tree = self.copy_of_the_tree()
                line = self.append(path, f'#include "{target}"\n')
                status, report = check(self.tree)
                self.assertEqual(status, 1)
                self.assertIn(f"{path}:{line}: ", report)
                self.assertIn(target, report)

    def test_a_cycle_between_two_units_of_one_folder_fails(self):
        self.append("graphic_05/support/numbers.h", '#include "graphic_05/support/counts.h"\n')
        self.append("graphic_05/support/counts.h", '#include "graphic_05/support/numbers.h"\n')
        status, report = check(self.tree)
        self.assertEqual(status, 1)
        self.assertIn("include cycle between units: graphic_05/support/counts, "
                      "graphic_05/support/numbers", report)

    def test_a_folder_outside_the_rule_and_a_missing_header_fail(self):
        os.makedirs(os.path.join(self.tree, "graphic_05", "extra"))
        with open(os.path.join(self.tree, "graphic_05", "extra", "x.h"), "w") as f:
            f.write("#pragma once\n")
        line = self.append("graphic_05/mesh/bezier.cpp", '#include "graphic_05/mesh/gone.h"\n')
        status, report = check(self.tree)
        self.assertEqual(status, 1)
        self.assertIn("graphic_05/extra/x.h: its folder 'graphic_05/extra' has no place", report)
        self.assertIn(f"graphic_05/mesh/bezier.cpp:{line}: includes 'graphic_05/mesh/gone.h'",
                      report)


if __name__ == "__main__":
    unittest.main()
