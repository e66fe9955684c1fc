#!/usr/bin/env python3
"""zep-export --format pymol end to end: whole scripts against golden files,
every script's colour and transparency lines expanded residue by residue and
checked against the report's consensus or zep-prob's table (read here
independently), and the command line's errors.

usage: pymol_test.py ZEP_EXPORT DATA_DIR PLOT_DATA_DIR
"""
import pathlib
import re
import subprocess
import sys
import tempfile

USAGE = b"Usage: zep-export REPORT [--format tsv|json|pymol] [--prob FILE] [--chain ID] [--offset N] [-o OUT]\n"
COLOUR = {"H": "zep_helix", "B": "zep_strand", "C": "zep_coil", "-": "zep_nodata", "NA": "zep_nodata"}
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def consensus(report):
    """Number and consensus letter ('NA' when not shown) of each residue line."""
    rows = []
    for line in report.read_text().splitlines():
        t = line.split()
        if t and re.fullmatch(r"-?\d+", t[0]):
            rows.append((int(t[0]), t[-1] if t[-1] == "NA" else t[-1]))
    return rows


def prob_states(table):
    """Number, state and transparency step of each row of zep-prob's table."""
    rows = []
    for line in table.read_text().splitlines()[1:]:
        t = line.split("\t")
        p = {"H": t[2], "B": t[3], "C": t[4]}.get(t[5])
        step = "0.0" if p is None or float(p) >= 0.8 else "0.3" if float(p) >= 0.6 else "0.6"
        rows.append((int(t[0]), t[5], step))
    return rows


def unescape(n):
    return int(n.replace("\\-", "-"))


def expand(script, command, scope):
    """{structure number: value} from the script's lines of `command`."""
    out, pattern = {}, re.compile(
        re.escape(command) + r"([^,]+), " + re.escape(scope) + r"resi ((?:\\-)?\d+)(?:-((?:\\-)?\d+))?$")
    for line in script.splitlines():
        m = pattern.match(line)
        if not m:
            check(not line.startswith(command), f"{command}: line out of form: {line!r}")
            continue
        first = unescape(m.group(2))
        last = unescape(m.group(3)) if m.group(3) else first
        check(first <= last, f"range backwards: {line!r}")
        for n in range(first, last + 1):
            check(n not in out, f"residue {n} set twice")
            out[n] = m.group(1)
    return out


def export(binary, args, cwd=None, stdin=b""):
    return subprocess.run([binary] + args, input=stdin, capture_output=True, cwd=cwd)


def check_scripts(binary, data, plot):
    # name, arguments (run in DATA_DIR), golden file or None
    cases = [
        ("consensus", ["ci2_gap.report"], "ci2_gap.pml"),
        ("probabilities, chain, offset", ["ci2_gap.report", "--prob", "ci2_gap.prob.tsv", "--chain", "A",
                                          "--offset", "19"], "ci2_gap_prob.pml"),
        ("negative numbers", [str(plot / "wide_numbers.report"), "--offset", "-1000"], None),
        ("no consensus", [str(plot / "two_nuclei.report"), "--chain", "b2", "--offset=-3"], None),
        ("probabilities of a short table", [str(plot / "small.report"), "--prob", str(plot / "small_shifts.prob.tsv"),
                                            "--offset", "-5"], None),
    ]
    for what, args, golden in cases:
        r = export(binary, args + ["--format", "pymol"], cwd=data)
        check(r.returncode == 0 and r.stderr == b"", f"{what}: status {r.returncode} {r.stderr!r}")
        script = r.stdout.decode()
        if golden:
            check(script == (data / golden).read_text(), f"{what}: differs from {golden}")
        chain = args[args.index("--chain") + 1] if "--chain" in args else None
        offset = next((int(a.split("=")[1]) for a in args if a.startswith("--offset=")), None)
        if offset is None:
            offset = int(args[args.index("--offset") + 1]) if "--offset" in args else 0
        scope = "polymer and " + (f"chain {chain} and " if chain else "")
        report = pathlib.Path(data / args[0])
        colours, steps = expand(script, "color ", scope), expand(script, "set cartoon_transparency, ", scope)
        if "--prob" in args:
            rows = prob_states(pathlib.Path(data / args[args.index("--prob") + 1]))
            want = {n + offset: COLOUR[s] for n, s, _ in rows}
            check(steps == {n + offset: step for n, _, step in rows}, f"{what}: transparency {steps}")
        else:
            want = {n + offset: COLOUR[s] for n, s in consensus(report)}
            check(not steps, f"{what}: transparency without a table")
        check(colours == want, f"{what}: colours {sorted(set(colours.items()) ^ set(want.items()))[:6]}")
        # Each line is a whole run: neighbours of one colour share a line.
        lines = [l for l in script.splitlines() if l.startswith("color ")]
        check(len(lines) == sum(1 for n, c in want.items() if want.get(n - 1) != c),
              f"{what}: {len(lines)} colour lines are not the runs of states")
        for name, rgb in [("zep_helix", "0.835, 0.369, 0.000"), ("zep_strand", "0.000, 0.447, 0.698"),
                          ("zep_coil", "0.604, 0.604, 0.604"), ("zep_nodata", "0.733, 0.733, 0.733")]:
            check(f"set_color {name}, [{rgb}]\n" in script, f"{what}: {name} not defined as the picture's")
        check(script.startswith("# PyMOL script written by zep-export from the ZEP report "), f"{what}: header")
        # PyMOL ends a command at ';', comments too.
        check(";" not in script, f"{what}: ';' in the script")


def check_cli(binary, data):
    report, table = str(data / "ci2_gap.report"), str(data / "ci2_gap.prob.tsv")
    other = str(data / "ubiquitin_2d3g.prob.tsv")
    cases = [
        ("--prob with tsv", [report, "--prob", table], 2, b"zep-export: --prob goes with --format pymol only\n" + USAGE),
        ("--chain with json", [report, "--format", "json", "--chain", "A"], 2,
         b"zep-export: --chain goes with --format pymol only\n" + USAGE),
        ("--offset with tsv", [report, "--offset", "3"], 2,
         b"zep-export: --offset goes with --format pymol only\n" + USAGE),
        ("offset not whole", [report, "--format", "pymol", "--offset", "1.5"], 2,
         b"zep-export: --offset takes a whole number from -1000000000 to 1000000000, not '1.5'\n" + USAGE),
        ("offset with a plus", [report, "--format", "pymol", "--offset", "+2"], 2, None),
        ("offset too large", [report, "--format", "pymol", "--offset", "99999999999"], 2, None),
        ("chain with a space", [report, "--format", "pymol", "--chain", "A B"], 2,
         b"zep-export: --chain takes a chain ID of 1 to 4 letters or digits, not 'A B'\n" + USAGE),
        ("chain selecting more", [report, "--format", "pymol", "--chain", "A)"], 2, None),
        ("chain too long", [report, "--format", "pymol", "--chain", "ABCDE"], 2, None),
        ("chain with an escape", [report, "--format", "pymol", "--chain", "\x1b[2J"], 2, None),
        ("both standard input", ["-", "--format", "pymol", "--prob", "-"], 2,
         b"zep-export: the report and the probabilities cannot both be standard input\n" + USAGE),
        ("table of another protein", [report, "--format", "pymol", "--prob", other], 1, None),
        ("missing table", [report, "--format", "pymol", "--prob", str(data / "none.tsv")], 1,
         b"zep-export: " + str(data / "none.tsv").encode() + b": cannot read: No such file or directory\n"),
        ("endless table", [report, "--format", "pymol", "--prob", "/dev/zero"], 1,
         b"zep-export: /dev/zero: not a zep-prob table: larger than 4 MiB (a table of 999 residues is about 30 KB)\n"),
        ("report as table", [report, "--format", "pymol", "--prob", report], 1, None),
    ]
    for what, args, status, err in cases:
        r = export(binary, args)
        check(r.returncode == status, f"{what}: status {r.returncode}, want {status} {r.stderr!r}")
        check(err is None or r.stderr == err, f"{what}: stderr {r.stderr!r}")
        check(r.stdout == b"", f"{what}: wrote {r.stdout[:60]!r}")
        check(b"\x1b" not in r.stderr, f"{what}: raw escape in {r.stderr!r}")
    r = export(binary, [report, "--format", "pymol", "--prob", other])
    check(r.stderr.startswith(b"zep-export: " + other.encode() + b":"), f"mismatch names the table: {r.stderr!r}")

    # A name with ';' would end the comment line in PyMOL and run the rest:
    # names in the header are escaped, whatever they hold.
    with tempfile.TemporaryDirectory() as tmp:
        odd = pathlib.Path(tmp) / "x;color red, all;.report"
        text = (data / "ci2_gap.report").read_text()
        odd.write_text(text.replace("ci2_gap.txt", "y;hide everything", 1))
        r = export(binary, [str(odd), "--format", "pymol", "--prob", table])
        header = [l for l in r.stdout.decode().splitlines() if l.startswith("#")]
        check(r.returncode == 0 and ";" not in r.stdout.decode() and "x\\x3bcolor red, all\\x3b.report" in header[0]
              and "y\\x3bhide everything" in header[1], f"names with ';': {header[:2]}")

    # The table from standard input; -o writes what standard output gets.
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "zep.pml"
        r = export(binary, [report, "--format", "pymol", "--prob", "-", "-o", str(out)],
                   stdin=pathlib.Path(table).read_bytes())
        direct = export(binary, [report, "--format", "pymol", "--prob", table]).stdout
        check(r.returncode == 0 and out.read_bytes() == direct.replace(table.encode(), b"standard input"),
              f"table from standard input: {r.returncode} {r.stderr!r}")


def main():
    binary = str(pathlib.Path(sys.argv[1]).resolve())
    data, plot = pathlib.Path(sys.argv[2]).resolve(), pathlib.Path(sys.argv[3]).resolve()
    check_scripts(binary, data, plot)
    check_cli(binary, data)
    for f in failures[:20]:
        print(f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
