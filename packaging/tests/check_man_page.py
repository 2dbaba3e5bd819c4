#!/usr/bin/python3
"""Checks a man page against the program it describes.

    check_man_page.py PROGRAM PAGE

The page must render without a warning (groff -ww -z), hold the sections every page of the
kit has, name v.in and v.bin under FILES, carry the version that PROGRAM --version prints,
and list under OPTIONS exactly the options that PROGRAM --help lists.
"""

import re
import shutil
import subprocess
import sys

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES",
            "EXAMPLES", "SEE ALSO"]
OPTION = re.compile(r"(?<![\w-])--?(?:[A-Za-z0-9][\w-]*)?(?![\w-])")


def help_options(text):
    """Options of the lines that begin, indented, with an option: the part before the
    description column, split at commas, each up to its argument."""
    found = set()
    for line in text.splitlines():
        if not re.match(r"\s+-", line):
            continue
        head = re.split(r"\s{2,}", line.strip())[0]
        for part in head.split(","):
            words = part.split()
            if words and words[0].startswith("-"):
                found.add(words[0].split("=")[0])
    return found


def sections(page):
    """Section name -> its roff lines."""
    result, name = {}, None
    for line in page.splitlines():
        m = re.match(r'\.SH\s+"?([^"]*)"?\s*$', line)
        if m:
            name = m.group(1)
            result[name] = []
        elif name is not None:
            result[name].append(line)
    return result


def man_options(lines):
    """Options in the tag lines (the line after each .TP) of OPTIONS."""
    found = set()
    for before, line in zip(lines, lines[1:]):
        if before.strip() == ".TP":
            found.update(OPTION.findall(line.replace("\\-", "-")))
    return found


def main():
    program, path = sys.argv[1], sys.argv[2]
    if shutil.which("groff") is None:
        print("SKIPPED: groff is missing (scripts/bootstrap installs groff-base)")
        return 77
    with open(path, encoding="utf-8") as f:
        page = f.read()
    faults = []

    groff = subprocess.run(["groff", "-man", "-ww", "-z", path], capture_output=True, text=True)
    if groff.returncode != 0 or groff.stderr:
        faults.append("groff -ww -z: " + (groff.stderr.strip() or f"status {groff.returncode}"))

    parts = sections(page)
    missing = [s for s in SECTIONS if s not in parts]
    if missing:
        faults.append("sections missing: " + ", ".join(missing))
    files = "\n".join(parts.get("FILES", []))
    for name in ("v.in", "v.bin"):
        if name not in files:
            faults.append(f"FILES does not name {name}")

    version = subprocess.run([program, "--version"], capture_output=True, text=True)
    th = re.search(r'^\.TH \S+ \S+ \S+ "\S+ (\S+)"', page, re.M)
    if version.returncode != 0 or not th or version.stdout.split()[-1:] != [th.group(1)]:
        faults.append(f"--version says {version.stdout.strip()!r} (status "
                      f"{version.returncode}), the page's .TH {th.group(1) if th else 'nothing'}")

    usage = subprocess.run([program, "--help"], capture_output=True, text=True)
    if usage.returncode != 0:
        faults.append(f"--help ended with status {usage.returncode}")
    in_help = help_options(usage.stdout)
    in_page = man_options(parts.get("OPTIONS", []))
    if in_help - in_page:
        faults.append("in --help, not in the page's OPTIONS: " + " ".join(sorted(in_help - in_page)))
    if in_page - in_help:
        faults.append("in the page's OPTIONS, not in --help: " + " ".join(sorted(in_page - in_help)))

    for fault in faults:
        print(f"{path}: {fault}")
    if not faults:
        print(f"{path}: agrees with {program} ({' '.join(sorted(in_help))})")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
