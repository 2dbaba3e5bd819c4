"""scripts/check-format in a small git repository with the tree's own .clang-format."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(REPO, "scripts", "check-format")

TIDY = "int Add(int a, int b) {\n  return a + b;\n}\n"
UNTIDY = "int  Sub(int a,int b){return a-b;}\n"


def git(root, *args):
    subprocess.run(["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t", *args],
                   check=True, capture_output=True)


def run(root, *args):
    done = subprocess.run([sys.executable, CHECK, "--root", root, *args], capture_output=True,
                          text=True)
    return done.returncode, done.stdout + done.stderr


@unittest.skipIf(shutil.which("clang-format-14") is None, "clang-format-14 is not installed")
class CheckFormat(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        shutil.copy(os.path.join(REPO, ".clang-format"), self.root)
        with open(os.path.join(self.root, "old.cpp"), "w") as f:
            f.write(TIDY + UNTIDY)
        git(self.root, "init", "-q", "-b", "main")
        git(self.root, "add", ".")
        git(self.root, "commit", "-q", "-m", "old")
        git(self.root, "checkout", "-q", "-b", "work")

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, name, text):
        with open(os.path.join(self.root, name), "w") as f:
            f.write(text)

    def test_every_tracked_file_unless_only_the_changes_are_asked(self):
        code, out = run(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("old.cpp: differs from .clang-format", out)
        code, out = run(self.root, "--changed")
        self.assertEqual(code, 0, out)

    def test_changed_lines_and_new_files_are_held_to_the_style(self):
        self.write("old.cpp", TIDY + "int Mul(int a, int b) {\n  return a * b;\n}\n" + UNTIDY)
        self.write("new.h", TIDY)
        git(self.root, "add", ".")
        git(self.root, "commit", "-q", "-m", "tidy")
        code, out = run(self.root, "--changed")
        self.assertEqual(code, 0, out)
        self.assertIn("2 files keep to .clang-format", out)

        self.write("old.cpp", TIDY + "int  Mul(int a,int b){return a*b;}\n" + UNTIDY)
        self.write("untracked.cpp", UNTIDY)
        code, out = run(self.root, "--changed")
        self.assertEqual(code, 1, out)
        self.assertIn("old.cpp: differs", out)
        self.assertIn("untracked.cpp: differs", out)
        self.assertNotIn("new.h", out)

    def test_bad_usage(self):
        code, out = run(self.root, "--since", "main")
        self.assertEqual(code, 2, out)


if __name__ == "__main__":
    unittest.main()
