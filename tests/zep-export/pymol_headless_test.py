#!/usr/bin/env python3
"""zep-export's PyMOL scripts run in PyMOL itself (headless) on real
structures of the shared proteins: every residue's colour and cartoon
transparency as PyMOL holds them after the script, against the report's
consensus or zep-prob's states in the structure's numbering. Skipped (status
77) when PyMOL or the shared data is missing.

usage: pymol_headless_test.py ZEP_EXPORT DATA_DIR SHARED_DATA_DIR
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
RGB = {"H": (0xd5, 0x5e, 0x00), "B": (0x00, 0x72, 0xb2), "C": (0x9a, 0x9a, 0x9a), "-": (0xbb, 0xbb, 0xbb)}

# Run inside PyMOL after the script: each CA's chain, number, colour and
# cartoon transparency, as JSON.
DUMP = """
import json, os
from pymol import cmd
rows = []
cmd.iterate("name CA", "rows.append((chain, resv, color, s.cartoon_transparency))", space={"rows": rows})
out = [(c, n, cmd.get_color_tuple(k), t) for c, n, k, t in rows]
json.dump(out, open(os.environ["ZEP_PYMOL_DUMP"], "w"))
"""

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def said(run):
    """PyMOL's output without its echo of the script's commands."""
    echo = (b"PyMOL>", b" Executive:", b" Setting:", b" Color:")
    return [l for l in (run.stdout + run.stderr).splitlines() if not l.startswith(echo)][-8:]


def python_with_pymol():
    """The directory of a python3 that can import pymol (Debian's pymol
    wrapper runs the first python3 on PATH)."""
    for python in [sys.executable, "/usr/bin/python3"]:
        if os.path.exists(python) and subprocess.run([python, "-c", "import pymol"], capture_output=True).returncode == 0:
            return os.path.dirname(python)
    return None


def states(data, report, table):
    """{report number: (state, transparency)} from the consensus or the table."""
    if table is None:
        out = {}
        for line in (data / report).read_text().splitlines():
            t = line.split()
            if t and t[0].lstrip("-").isdigit():
                out[int(t[0])] = ("-" if t[-1] == "NA" else t[-1], 0.0)
        return out
    out = {}
    for line in (data / table).read_text().splitlines()[1:]:
        t = line.split("\t")
        p = {"H": t[2], "B": t[3], "C": t[4]}.get(t[5])
        out[int(t[0])] = (t[5], 0.0 if p is None or float(p) >= 0.8 else 0.3 if float(p) >= 0.6 else 0.6)
    return out


def main():
    binary = str(pathlib.Path(sys.argv[1]).resolve())
    data, shared = pathlib.Path(sys.argv[2]).resolve(), pathlib.Path(sys.argv[3])
    pymol, pydir = shutil.which("pymol"), python_with_pymol()
    if pymol is None or pydir is None:
        print("skipped: PyMOL is not installed (Debian package pymol)")
        return SKIP
    ci2 = shared / "proteins/csp_ci2_bmr4974_3CI2_A/structure.pdb"
    ubq = shared / "proteins/sx2_A007_bmr6457_2D3G_B/structure.pdb"
    if not ci2.exists() or not ubq.exists():
        print(f"skipped: the shared proteins are not at {shared}")
        return SKIP

    # name, structure, commands before the script, report, table, arguments,
    # structure number of report number n, chain coloured.
    # CI2 (3CI2) numbers its residues as the entry + 19; ubiquitin in 2D3G is chain B.
    # Renumbered by -59, CI2's residues run from -39: negative numbers in selections.
    cases = [
        ("consensus, offset", ci2, "", "ci2_gap.report", None, ["--offset", "19"], 19, None),
        ("probabilities, offset", ci2, "", "ci2_gap.report", "ci2_gap.prob.tsv", ["--offset", "19", "--chain", "A"],
         19, "A"),
        ("negative numbers", ci2, "alter all, resv -= 59\n", "ci2_gap.report", "ci2_gap.prob.tsv",
         ["--offset=-40"], -40, None),
        ("chain B beside a chain A", ubq, "create other, all\nalter other, chain='A'\n", "ubiquitin_2d3g.report",
         "ubiquitin_2d3g.prob.tsv", ["--chain", "B"], 0, "B"),
    ]
    env = dict(os.environ, PATH=pydir + os.pathsep + os.environ.get("PATH", ""))
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        dump_py = tmp / "dump.py"
        dump_py.write_text(DUMP)
        for what, structure, before, report, table, args, offset, chain in cases:
            script, prepare, dump = tmp / "zep.pml", tmp / "prepare.pml", tmp / "dump.json"
            prepare.write_text(before)
            r = subprocess.run([binary, report, "--format", "pymol", "-o", str(script)] + args +
                               (["--prob", table] if table else []), cwd=data, capture_output=True)
            check(r.returncode == 0, f"{what}: zep-export {r.returncode} {r.stderr!r}")
            r = subprocess.run([pymol, "-cq", str(structure), str(prepare), str(script), str(dump_py)],
                               env=dict(env, ZEP_PYMOL_DUMP=str(dump)), capture_output=True, timeout=240)
            check(r.returncode == 0 and dump.exists() and b"Error" not in r.stdout + r.stderr,
                  f"{what}: pymol {r.returncode} {said(r)}")
            if not dump.exists():
                continue
            want = {n + offset: s for n, s in states(data, report, table).items()}
            seen, coloured = set(), 0
            for c, n, rgb, transparency in json.loads(dump.read_text()):
                got = tuple(round(x * 255) for x in rgb)
                if (chain is None or c == chain) and n in want:
                    state, step = want[n]
                    seen.add(state)
                    coloured += 1
                    check(got == RGB[state], f"{what}: {c} {n} coloured {got}, state {state}")
                    if table:
                        check(abs(transparency - step) < 1e-6, f"{what}: {c} {n} transparency {transparency}, {step}")
                else:
                    check(got not in RGB.values(), f"{what}: {c} {n} outside the report coloured {got}")
            # The cases hold every kind of residue, and most of the report is in the structure.
            check(seen == ({"H", "B", "C", "-"} if table and "ci2" in report else {"H", "B", "C"}),
                  f"{what}: states seen {seen}")
            print(f"{what}: {coloured} residues checked, states {sorted(seen)}")
            check(coloured >= 0.9 * sum(1 for n in want if n - offset < 73 or "ci2" in report),
                  f"{what}: {coloured} residues coloured of {len(want)}")
    for f in failures[:20]:
        print(f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
