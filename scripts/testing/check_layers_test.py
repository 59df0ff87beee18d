"""The layer check on small trees: it passes includes that run down (also between the role folders
inside a library, two of which may share a floor) or stay in a folder, and names the file, the
line and both folders of one that runs sideways or up, or into a folder it is kept from."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check_layers.py")

LAYERS = (
    "# bottom first\nlow\nmid side\nhigh\nhigh/roles/base\nhigh/roles/edits high/roles/ends\n"
    "high/roles/top\n"
    "keep high/roles/ends from high/roles/base\nbut high/include/high/roles/ends/done.hpp\n")
TREE = {
    "low/include/low/clock.hpp": "#pragma once\n",
    "low/src/clock.cpp": '#include "low/clock.hpp"\n',
    "mid/include/mid/cut.hpp": '#pragma once\n#include "low/clock.hpp"\n',
    "mid/src/cut.cpp": '#include "mid/cut.hpp"\n#include "cut_rules.hpp"\n',
    "mid/src/cut_rules.hpp": "#pragma once\n",
    "mid/inner/include/mid/inner/part.hpp": "#pragma once\n",
    "mid/src/uses_inner.cpp": '#include "mid/inner/part.hpp"\n',
    "side/include/side/pan.hpp": "#pragma once\n",
    "high/src/view.cpp": '#include "mid/cut.hpp"\n#include "side/pan.hpp"\n#include "generated.hpp"\n',
    # Role folders inside a library, each on its floor, two of them on one.
    "high/include/high/roles/base/state.hpp": '#pragma once\n#include "low/clock.hpp"\n',
    "high/src/roles/base/state.cpp": '#include "high/roles/base/state.hpp"\n',
    "high/include/high/roles/edits/trim.hpp": '#pragma once\n#include "high/roles/base/state.hpp"\n',
    "high/include/high/roles/ends/done.hpp": '#pragma once\n#include "high/roles/base/state.hpp"\n',
    "high/src/roles/top/both.cpp":
        '#include "high/roles/edits/trim.hpp"\n#include "high/roles/ends/done.hpp"\n',
    "high/include/high/roles/top/menu.hpp": '#pragma once\n#include "high/roles/base/state.hpp"\n',
    "high/src/uses_roles.cpp": '#include "high/roles/top/menu.hpp"\n',
}


def run_check(extra):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**TREE, **extra}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        layers = os.path.join(root, "layers.txt")
        with open(layers, "w") as out:
            out.write(LAYERS)
        done = subprocess.run([sys.executable, CHECK, root, layers], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_includes_that_run_down_pass(self):
        code, out = run_check({})
        self.assertEqual(code, 0, out)

    def test_an_include_that_runs_up_or_sideways_fails_with_its_place(self):
        cases = [
            ("low/src/clock.cpp", '#include "low/clock.hpp"\n#include "high/view.hpp"\n',
             {"high/include/high/view.hpp": "#pragma once\n"},
             "low/src/clock.cpp:2: includes high/view.hpp: low (floor 0) may not use high (floor 2)"),
            ("mid/include/mid/cut.hpp", '#pragma once\n#include "side/pan.hpp"\n', {},
             "mid/include/mid/cut.hpp:2: includes side/pan.hpp: mid (floor 1) may not use side (floor 1)"),
            ("high/src/roles/base/state.cpp",
             '#include "high/roles/base/state.hpp"\n#include "high/roles/top/menu.hpp"\n', {},
             "high/src/roles/base/state.cpp:2: includes high/roles/top/menu.hpp: high/roles/base "
             "(floor 3) may not use high/roles/top (floor 5)"),
            ("high/src/roles/edits/trim.cpp",
             '#include "high/roles/edits/trim.hpp"\n#include "high/roles/ends/done.hpp"\n', {},
             "high/src/roles/edits/trim.cpp:2: includes high/roles/ends/done.hpp: high/roles/edits "
             "(floor 4) may not use high/roles/ends (floor 4)"),
            ("high/src/roles/ends/finish.cpp", '#include "high/roles/base/state.hpp"\n', {},
             "high/src/roles/ends/finish.cpp:1: includes high/roles/base/state.hpp: "
             "high/roles/ends is kept from high/roles/base"),
            ("high/include/high/roles/ends/done.hpp", "#pragma once\n", {},
             "high/include/high/roles/ends/done.hpp: kept from high/roles/base but named on a "
             "but line: strike it"),
        ]
        for path, text, more, fault in cases:
            with self.subTest(path=path):
                code, out = run_check({path: text, **more})
                self.assertEqual(code, 1, out)
                self.assertIn(fault, out)


if __name__ == "__main__":
    unittest.main()
