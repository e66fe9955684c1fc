#!/usr/bin/env python3
"""zep-batch end to end on the bundled entries: the three NMR-STAR entries of
the star2zep tests, the six ZEP data files of lib/zep/SAMPLE, a TALOS table
made from the ci2 sample, and one broken entry.

Checks the folder of every entry, reports equal to the golden ones (date
masked), summary.tsv against numbers recomputed here from each report and
each entry's probabilities (NAME.prob.tsv), the broken entry's status and the exit status, the same summary with -j 1 and
-j 2, and the command line's errors.

usage: batch_test.py ZEP_BATCH SOURCE_DIR  (VELDMARK_LIB in the environment;
the programs beside ZEP_BATCH)
"""
import csv
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def masked(report_text):
    return [l for l in report_text.splitlines() if not l.startswith(("#  Date", "#  Input"))]


def consensus(report_text):
    lines = report_text.splitlines()
    start = lines.index("#     A       HA       CA       CO       CB       Consensus") + 2
    letters = []
    for line in lines[start:]:
        if line.startswith("#"):
            break
        letters.append(line.split()[-1] if line.split()[-1] != "NA" else None)
    return letters


def measured_residues(data_text):
    """Per residue of a data file (one record a line, as the converters write them): whether at least
    one of its shifts is assigned (not 0.0)."""
    lines = data_text.splitlines()
    header = next(i for i, l in enumerate(lines) if l.split()[:1] == ["#"])
    return [any(float(v) != 0.0 for v in l.split()[2:]) for l in lines[header + 1:] if l.strip()]


def expected_numbers(report_text, prob_text, measured):
    """residues, measured, consensus H B C %, helices, strands, zep-prob H B C % (percentages over the
    measured residues)."""
    letters = consensus(report_text)
    states = [r.split("\t")[5] for r in prob_text.splitlines()[1:]]
    assert len(letters) == len(states) == len(measured)
    runs = {"H": 0, "B": 0}
    for i, c in enumerate(letters):
        if c in runs and (i == 0 or letters[i - 1] != c):
            runs[c] += 1
    m = sum(measured)
    any_consensus = any(c is not None for c in letters)
    shown = [c for c, on in zip(letters, measured) if on]
    model = [s for s, on in zip(states, measured) if on]
    pct = lambda among, x: "%.1f" % (100.0 * among.count(x) / m)
    return ([str(len(letters)), str(m)] +
            ([pct(shown, x) for x in "HBC"] if any_consensus and m else ["", "", ""]) +
            ([str(runs["H"]), str(runs["B"])] if any_consensus else ["", ""]) +
            ([pct(model, x) for x in "HBC"] if m else ["", "", ""]))


def run(batch, args, cwd=None):
    return subprocess.run([batch] + args, capture_output=True, text=True, cwd=cwd)


def main():
    batch, source = sys.argv[1], pathlib.Path(sys.argv[2])
    export = str(pathlib.Path(batch).resolve().parent / "zep-export")
    golden = source / "tests/data/golden/expected"
    stars = sorted((source / "tests/star2zep/data").glob("*.str"))
    samples = sorted((source / "lib/zep/SAMPLE").glob("*.txt"))
    table = source / "examples/ci2_table.tab"
    broken = source / "tests/zep-batch/data/broken.str"
    entries = stars + samples + [table, broken]
    names = [p.stem for p in entries]

    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        summaries = {}
        for jobs in ("1", "2"):
            out = tmp / ("j" + jobs)
            # Entries named relative to the folder the command runs in, as a user types them.
            r = run(batch, ["-j", jobs, "-o", str(out)] + [str(p.relative_to(source)) for p in entries], cwd=source)
            check(r.returncode == 1, f"-j {jobs}: status {r.returncode}, want 1 (one broken entry)")
            check(r.stderr == f"zep-batch: 1 of {len(entries)} entries failed; see {out}/summary.tsv\n",
                  f"-j {jobs}: stderr {r.stderr!r}")
            summaries[jobs] = (out / "summary.tsv").read_text()
        check(summaries["1"] == summaries["2"], "-j 1 and -j 2 give different summaries")

        out = tmp / "j2"
        rows = list(csv.reader(summaries["2"].splitlines(), delimiter="\t"))
        check(rows[0] == ["entry", "input", "residues", "measured", "consensus_H_percent", "consensus_B_percent",
                          "consensus_C_percent", "helices", "strands", "prob_H_percent", "prob_B_percent",
                          "prob_C_percent", "status"], f"summary header {rows[0]}")
        check([r[0] for r in rows[1:]] == names, f"summary entries {[r[0] for r in rows[1:]]}")
        for row, path in zip(rows[1:], entries):
            name = path.stem
            check(row[1] == str(path.relative_to(source)), f"{name}: input {row[1]}")
            if path == broken:
                check(row[2:12] == [""] * 10, f"broken: numbers {row[2:12]}")
                check(row[12] == f"star2zep: {broken.relative_to(source)}:3: save frame save_entry_information is not closed by save_ "
                                "before the end of the file", f"broken: status {row[12]!r}")
                continue
            folder = out / name
            for ext in (".txt", ".report", ".svg", ".tsv", ".prob.tsv", ".pml", ".log"):
                check((folder / (name + ext)).is_file(), f"{name}: no {name}{ext}")
            report = (folder / (name + ".report")).read_text()
            check(row[12] == "ok", f"{name}: status {row[12]!r}")
            prob = (folder / (name + ".prob.tsv")).read_text()
            check(prob.startswith("number\tresidue\tp_helix\tp_strand\tp_coil\tstate\tshifts\t"),
                  f"{name}: prob.tsv header")
            check(len(prob.splitlines()) - 1 == int(row[2]), f"{name}: {len(prob.splitlines()) - 1} prob.tsv rows")
            want = expected_numbers(report, prob, measured_residues((folder / (name + ".txt")).read_text()))
            check(row[2:12] == want, f"{name}: numbers {row[2:12]} for {want}")
            check((folder / (name + ".svg")).read_text().startswith("<?xml") or "<svg" in
                  (folder / (name + ".svg")).read_text()[:300], f"{name}: svg")
            check(">Model<" in (folder / (name + ".svg")).read_text(), f"{name}: no probability band in the picture")
            check(">CA-CB<" in (folder / (name + ".svg")).read_text(), f"{name}: no secondary-shift panel in the picture")
            tsv = (folder / (name + ".tsv")).read_text().splitlines()
            check(len(tsv) - 1 == int(row[2]), f"{name}: {len(tsv) - 1} tsv rows")
            # The PyMOL script colours by the probabilities beside it, which it names.
            pml = (folder / (name + ".pml")).read_text()
            check(pml == subprocess.run([export, name + ".report", "--format", "pymol", "--prob", name + ".prob.tsv"],
                                        cwd=folder, capture_output=True, text=True).stdout,
                  f"{name}: pml differs from zep-export's")
            gold = golden / (name + ".report")
            if path in samples:
                check(masked(report) == masked(gold.read_text()), f"{name}: report differs from {gold.name}")
        # The table made from the ci2 sample gives the ci2 sample's report.
        ci2 = (out / "ci2_table" / "ci2_table.report").read_text()
        check(masked(ci2) == masked((golden / "ci2_bmr4974.report").read_text()), "ci2_table: report differs")

        # A real TALOS table in which most residues have no shift (BMRB 36582): the percentages are over
        # the measured residues only, so the unassigned half does not show as coil.
        sparse = source.parent / "shared/data/talos/36582.tab"
        if sparse.is_file():
            r = run(batch, ["-o", str(tmp / "sparse"), str(sparse)])
            check(r.returncode == 0, f"36582: status {r.returncode} {r.stderr!r}")
            row = (tmp / "sparse" / "summary.tsv").read_text().splitlines()[1].split("\t")
            folder = tmp / "sparse" / "36582"
            measured = measured_residues((folder / "36582.txt").read_text())
            want = expected_numbers((folder / "36582.report").read_text(), (folder / "36582.prob.tsv").read_text(),
                                    measured)
            check(row[2:12] == want, f"36582: numbers {row[2:12]} for {want}")
            check(int(row[3]) < int(row[2]) - 250, f"36582: {row[3]} of {row[2]} residues measured")
        else:
            print("batch_test: no shared data; the sparse TALOS table is not run", file=sys.stderr)

        # A second run into the same folder replaces what the first wrote.
        r = run(batch, ["-o", str(out), str(samples[0])])
        check(r.returncode == 0 and r.stderr == "", f"rerun: {r.returncode} {r.stderr!r}")
        check(len((out / "summary.tsv").read_text().splitlines()) == 2, "rerun: summary not replaced")
        check(not list(out.glob(".zep-batch.*")), "work folder left behind")

        # Without the model, the PyMOL script colours by the report's consensus.
        r = run(batch, ["--no-prob", "-o", str(tmp / "noprob"), str(samples[0])])
        folder, name = tmp / "noprob" / samples[0].stem, samples[0].stem
        pml = (folder / (name + ".pml")).read_text() if (folder / (name + ".pml")).is_file() else ""
        check(r.returncode == 0 and not (folder / (name + ".prob.tsv")).exists() and
              pml == subprocess.run([export, name + ".report", "--format", "pymol"], cwd=folder,
                                    capture_output=True, text=True).stdout and "cartoon_transparency" not in pml,
              f"--no-prob: {r.returncode} {r.stderr!r} pml {pml[:100]!r}")

        # At a terminal (script(1) gives one), a progress line counts the entries and failures.
        if shutil.which("script"):
            command = " ".join(shlex.quote(a) for a in [batch, "-o", str(tmp / "tty"), str(samples[0]), str(broken)])
            r = subprocess.run(["script", "-qec", command, "/dev/null"], capture_output=True)
            check(b"\rzep-batch: 2/2 entries done, 1 failed" in r.stdout, f"progress at a terminal: {r.stdout!r}")

        # A model that cannot be read stops the batch before any entry, with the old summary kept.
        r = run(batch, ["-o", str(out), "--model", str(tmp / "missing.model"), str(samples[0])])
        check(r.returncode == 1 and r.stderr == f"zep-batch: {tmp}/missing.model: cannot read the model: "
                                               "No such file or directory\n", f"missing model: {r.returncode} {r.stderr!r}")
        check(len((out / "summary.tsv").read_text().splitlines()) == 2, "missing model: summary changed")

    usage = "Usage: zep-batch [-j N] [-o DIR] [options] ENTRY...\n"
    for args, err in [([], "zep-batch: no entry given\n" + usage),
                      (["-j", "0", "x"], "zep-batch: -j takes a whole number of entries at a time from 1 to "
                                         f"{4 * os.cpu_count()}, not '0'\n" + usage),
                      (["-j"], "zep-batch: option '-j' needs a value\n" + usage),
                      (["-q", "x"], "zep-batch: unknown option '-q'\n" + usage)]:
        r = run(batch, args)
        check(r.returncode == 2 and r.stderr == err, f"{args}: {r.returncode} {r.stderr!r}")
    check(run(batch, ["--version"]).stdout == "zep-batch (ZEP) 2.1\n", "--version")
    check(run(batch, ["--help"]).stdout.startswith("Usage: zep-batch [-j N] [-o DIR] [options] ENTRY..."), "--help")

    for f in failures[:20]:
        print(f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
