#!/usr/bin/env python3
"""Every option that a program's --help names is in its manual page.

usage: manual_options_test.py DOC_DIR PROGRAM...  (paths to the programs)
"""
import pathlib
import re
import subprocess
import sys


def main():
    doc, programs = pathlib.Path(sys.argv[1]), sys.argv[2:]
    missing = []
    for program in programs:
        name = pathlib.Path(program).name
        help_text = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
        options = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text))
        page = (doc / (name + ".1")).read_text().replace("\\-", "-")
        page = re.sub(r"\\f[BIRP]|\\fR", "", page)
        missing += [f"{name}: {o}" for o in sorted(options) if not re.search(r"(?<![\w-])" + re.escape(o) + r"\b", page)]
        if not options:
            missing.append(f"{name}: --help names no option")
    for m in missing:
        print("not in the manual page:", m)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
