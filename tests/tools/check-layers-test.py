#!/usr/bin/env python3
"""The include check on small source trees of its own, each in a temporary folder."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layers.py"


class CheckLayersTest(unittest.TestCase):
    def run_on(self, files):
        """Writes the files (path under src -> text) and runs the check; (exit code, stderr)."""
        with tempfile.TemporaryDirectory() as root:
            for relative, text in files.items():
                path = pathlib.Path(root, "src", relative)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            done = subprocess.run([sys.executable, str(SCRIPT), root],
                                  capture_output=True, text=True)
            return done.returncode, done.stderr

    def test_includes_downward_or_within_a_layer_pass(self):
        allowed = [
            ("fw/A.cpp", "fw/B.h"),
            ("platform/ax/A.cpp", "fw/Text.h"),
            ("core/A.cpp", "platform/prefs/Preferences.h"),
            ("core/A.cpp", "engine/LocalPreferences.h"),  # the model's folders may meet
            ("services/update/A.cpp", "system/ThreadTVX.h"),
            ("engine/A.cpp", "services/B.h"),
            ("ui/window/A.cpp", "engine/CoreEngine.h"),
            ("app/A.cpp", "windows/main/wndMain.h"),
            ("windows/main/A.cpp", "app/App.h"),
            ("engine/A.cpp", "Local.h"),  # no folder: not a project layer
        ]
        for source, target in allowed:
            with self.subTest(source=source, target=target):
                code, errors = self.run_on({source: f'#include "{target}"\n'})
                self.assertEqual(code, 0, errors)

    def test_each_upward_include_fails_with_its_place(self):
        upward = [
            ("fw/A.cpp", "platform/ax/Accessibility.h"),
            ("fw/A.h", "core/GlobalMethods.h"),
            ("platform/ax/A.cpp", "engine/CoreEngine.h"),
            ("core/A.cpp", "app/App.h"),
            ("system/A.cpp", "app/App.h"),
            ("engine/A.cpp", "ui/controls/PictureTVX.h"),
            ("services/update/A.cpp", "windows/update/wndUpdate.h"),
        ]
        for source, target in upward:
            with self.subTest(source=source, target=target):
                code, errors = self.run_on(
                    {source: f'// {source}\n#include <vector>\n\n  #  include "{target}"\n'})
                self.assertEqual(code, 1)
                self.assertIn(f"src/{source}:4:", errors)
                self.assertIn(target, errors)

    def test_every_upward_include_of_a_tree_is_reported(self):
        code, errors = self.run_on({
            "core/A.cpp": '#include "app/App.h"\n#include "app/Startup.h"\n',
            "engine/B.cpp": '#include "engine/C.h"\n',
            "fw/D.cpp": '#include "platform/E.h"\n',
        })
        self.assertEqual(code, 1)
        self.assertIn("src/core/A.cpp:1:", errors)
        self.assertIn("src/core/A.cpp:2:", errors)
        self.assertIn("src/fw/D.cpp:1:", errors)
        self.assertNotIn("engine/B.cpp", errors)

    def test_a_folder_outside_the_layers_fails(self):
        for source in ["plugins/A.cpp", "Loose.cpp"]:
            with self.subTest(source=source):
                code, errors = self.run_on({source: '#include "fw/Text.h"\n'})
                self.assertEqual(code, 1)
                self.assertIn("belongs to no layer", errors)

    def test_a_tree_without_src_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, str(SCRIPT), root],
                                  capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no src folder", done.stderr)


if __name__ == "__main__":
    unittest.main()
