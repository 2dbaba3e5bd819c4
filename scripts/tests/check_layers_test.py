"""scripts/check-layers against small trees planted with the repository's own layer table."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(REPO, "scripts", "check-layers")
PAGE = os.path.join(REPO, "docs", "ARCHITECTURE.md")


def run_check(files, page=PAGE):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs"))
        if page is not None:
            shutil.copy(page, os.path.join(root, "docs", "ARCHITECTURE.md"))
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                              text=True)
        return done.returncode, done.stdout + done.stderr


CLEAN = {
    "segy/trace.h": "#pragma once\n#include <vector>\n",
    "segy/trace.cpp": '#include "segy/trace.h"\n#include "trace.h"\n',
    "spectrum/fft.cpp": '#include "segy/trace.h"\n',
    "platform/forms/form.cpp": "#include <QWidget>\n#include <QtCore/qglobal.h>\n",
    "viewer/window.cpp": '#include "platform/forms/form.h"\n#include "segyconv/convert.h"\n',
    "viewer/tests/window_test.cpp": "#include <QMouseEvent>\n#include <queue>\n",
    "converter/run.cpp": '#include "files/whole_file.h"\n// #include "segy/trace.h"\n',
    "segyconv/tests/run_test.cpp": '#include "segy/testing/segy_writer.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_table_passes(self):
        code, out = run_check(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("8 files keep to the layer table", out)

    def test_each_planted_breach_fails_and_is_named(self):
        cases = [
            # the core may not reach up or across
            ("segy/planted.h", '#include "converter/binary_output.h"\n',
             'segy/planted.h:1: `segy/` may not include `converter/`'),
            ("segy/planted.h", '#include "spectrum/fft.h"\n', "may not include `spectrum/`"),
            ("files/planted.cpp", '#include <vector>\n#include "segy/trace.h"\n',
             "files/planted.cpp:2: `files/` may not include `segy/`"),
            # found through a relative path too
            ("converter/planted.cpp", '#include "../viewer/window.h"\n',
             "may not include `viewer/`"),
            ("platform/chart/planted.cpp", '#include "segy/trace.h"\n',
             "`platform/chart/` may not include `segy/`"),
            # Qt only inside the platform layer, and in the viewer's tests
            ("viewer/planted.cpp", "#include <QScreen>\n", "`viewer/` may not include Qt"),
            ("segyconv/planted.cpp", "#include <QtCore/QString>\n", "may not include Qt"),
            ("picking/planted.h", "#include <qglobal.h>\n", "may not include Qt"),
            ("segy/planted.cpp", '#include "generated/config.h"\n', "lies in no folder"),
            # test support serves tests only
            ("segyconv/planted.cpp", '#include "segy/testing/segy_writer.h"\n',
             "`segy/testing/` is test support, for the tests of `segyconv/` only"),
            # a folder needs its row first
            ("newlib/planted.cpp", "#include <vector>\n", "newlib/planted.cpp: its folder has no row"),
        ]
        for path, text, said in cases:
            with self.subTest(path=path, text=text):
                code, out = run_check({**CLEAN, path: text})
                self.assertEqual(code, 1, out)
                self.assertIn(said, out)

    def test_a_page_without_the_table_is_an_error_not_a_pass(self):
        with tempfile.NamedTemporaryFile("w", suffix=".md", delete=False) as page:
            page.write("# Architecture\n\n| Folder | Includes |\n|---|---|\n| `segy/` | - |\n")
        try:
            code, out = run_check(CLEAN, page.name)
        finally:
            os.unlink(page.name)
        self.assertEqual(code, 2, out)
        self.assertIn("no table headed", out)


if __name__ == "__main__":
    unittest.main()
