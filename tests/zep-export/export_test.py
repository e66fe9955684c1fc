#!/usr/bin/env python3
"""zep-export end to end: every golden report exported as TSV and JSON, read
back with the csv and json modules and checked against the report's own
residue lines and summary (parsed here independently); then the messages and
exit statuses of bad input and bad command lines.

usage: export_test.py ZEP_EXPORT REPORT_DIR...
"""
import csv
import io
import json
import pathlib
import subprocess
import sys
import tempfile

COLUMNS = ["HA", "CA", "CO", "CB", "consensus"]
USAGE = b"Usage: zep-export REPORT [--format tsv|json|pymol] [--prob FILE] [--chain ID] [--offset N] [-o OUT]\n"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def parse_report(text):
    """Header values, residue rows and summary segments, read as a person would."""
    lines = text.splitlines()
    header = {l[3:14].rstrip(".:"): l[14:].strip() for l in lines[:12] if l.startswith("#  ") and l[13:14] == ":"}
    rows, i = [], lines.index("#     A       HA       CA       CO       CB       Consensus") + 2
    while i < len(lines) and not lines[i].startswith("#"):
        t = lines[i].split()
        fields, k = [], 2
        for _ in COLUMNS:
            if t[k] == "NA":
                fields.append(None)
                k += 1
            else:
                fields.append((int(t[k]), t[k + 1]))
                k += 2
        rows.append((int(t[0]), t[1], fields))
        i += 1
    rule = next(n for n, l in enumerate(lines) if l.startswith("#---"))
    segments = [[] for _ in COLUMNS]
    for line in lines[rule + 1:]:
        if not line[2:].strip():
            break
        for c, cell in enumerate(line[2:].split("|")[:5]):
            t = cell.split()
            if len(t) == 4:
                segments[c].append({"state": t[0], "first": int(t[1]), "last": int(t[3])})
    return header, rows, segments


def export(binary, args, stdin=b""):
    return subprocess.run([binary] + args, input=stdin, capture_output=True)


def check_report(binary, path):
    text = path.read_text()
    header, rows, segments = parse_report(text)
    name = path.name

    tsv = export(binary, [str(path)])
    check(tsv.returncode == 0 and tsv.stderr == b"", f"{name}: tsv status {tsv.returncode} {tsv.stderr!r}")
    table = list(csv.reader(io.StringIO(tsv.stdout.decode()), delimiter="\t"))
    wanted_header = ["number", "residue"] + [f"{c}_{w}" for c in COLUMNS for w in ("index", "state")]
    check(table[0] == wanted_header, f"{name}: tsv header {table[0]}")
    check(len(table) - 1 == len(rows), f"{name}: {len(table) - 1} tsv rows for {len(rows)} residues")
    for got, (number, residue, fields) in zip(table[1:], rows):
        want = [str(number), residue]
        for f in fields:
            want += ["", ""] if f is None else [str(f[0]), f[1]]
        check(got == want, f"{name}: tsv row {got} for {want}")

    js = export(binary, ["--format", "json", str(path)])
    check(js.returncode == 0 and js.stderr == b"", f"{name}: json status {js.returncode} {js.stderr!r}")
    doc = json.loads(js.stdout)
    check(doc["input"] == header["Input"] and doc["date"] == header["Date"] and doc["version"] == header["Version"],
          f"{name}: json header {doc['input']!r} {doc['date']!r} {doc['version']!r} for {header}")
    check(len(doc["residues"]) == len(rows), f"{name}: {len(doc['residues'])} json residues for {len(rows)}")
    for got, (number, residue, fields) in zip(doc["residues"], rows):
        want = {"number": number, "residue": residue}
        for c, f in zip(COLUMNS, fields):
            want[c] = None if f is None else {"index": f[0], "state": f[1]}
        check(got == want, f"{name}: json residue {got} for {want}")
    for c, segs in zip(COLUMNS, segments):
        got = doc["segments"][c]
        shown = rows[0][2][COLUMNS.index(c)] is not None if rows else bool(segs)
        check(got == (segs if shown else None), f"{name}: json segments of {c} {got} for {segs}")


def check_cli(binary, report):
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        good = report.read_bytes()
        bad = good.replace(b"\n1 ", b"\n1 \x1b[2J ", 1)
        cases = [
            ("no report", [], b"", 2, b"zep-export: no report file given\n" + USAGE),
            ("bad format", ["--format", "csv", "-"], b"", 2,
             b"zep-export: unknown format 'csv' (tsv, json or pymol)\n" + USAGE),
            ("format without value", ["-", "--format"], b"", 2,
             b"zep-export: option '--format' needs a value\n" + USAGE),
            ("unknown option", ["-x"], b"", 2, b"zep-export: unknown option '-x'\n" + USAGE),
            ("missing file", [str(tmp / "none")], b"", 1,
             b"zep-export: " + str(tmp / "none").encode() + b": cannot read: No such file or directory\n"),
            ("a directory", [str(tmp)], b"", 1,
             b"zep-export: " + str(tmp).encode() + b": cannot read: it is a directory\n"),
            ("endless input", ["/dev/zero"], b"", 1,
             b"zep-export: /dev/zero: not a ZEP report: larger than 4 MiB (a report of 999 residues is about 70 KB)\n"),
            ("not a report", ["-"], b"hello\n", 1,
             b"zep-export: standard input:1: not a ZEP report: expected \"#\" in the header\n"),
            ("control characters escaped", ["-"], bad, 1, None),
            ("unwritable output", ["-", "-o", str(tmp / "no" / "out.tsv")], good, 1,
             b"zep-export: " + str(tmp / "no" / "out.tsv").encode() + b": cannot write: No such file or directory\n"),
        ]
        for what, args, stdin, status, err in cases:
            r = export(binary, args, stdin)
            check(r.returncode == status, f"{what}: status {r.returncode}, want {status}")
            check(err is None or r.stderr == err, f"{what}: stderr {r.stderr!r}")
            check(b"\x1b" not in r.stderr, f"{what}: raw escape in {r.stderr!r}")

        # -o writes the same bytes as standard output; over the report itself it refuses.
        out = tmp / "out.json"
        r = export(binary, [str(report), "--format=json", "-o", str(out)])
        check(r.returncode == 0 and out.read_bytes() == export(binary, ["--format", "json", str(report)]).stdout,
              "-o: file differs from standard output")
        copy = tmp / "copy.report"
        copy.write_bytes(good)
        r = export(binary, [str(copy), "-o", str(tmp / "." / "copy.report")])
        check(r.returncode == 1 and copy.read_bytes() == good, "-o over the report was not refused")

        # An input name that is not UTF-8 or holds a quote still gives valid JSON.
        odd = good.replace(b"#  Input.....:                 ", b"#  Input.....:                 \"q\\\xff\x01", 1)
        r = export(binary, ["--format", "json", "-"], odd)
        check(r.returncode == 0 and json.loads(r.stdout)["input"].startswith('"q\\\ufffd\x01'),
              f"odd input name: {r.stdout[:80]!r}")

        check(export(binary, ["--version"]).stdout == b"zep-export (ZEP) 2.1\n", "--version")
        check(export(binary, ["--help"]).stdout.startswith(b"Usage: zep-export REPORT"), "--help")


def main():
    binary, dirs = sys.argv[1], [pathlib.Path(d) for d in sys.argv[2:]]
    reports = sorted(p for d in dirs for p in d.glob("*.report"))
    for path in reports:
        check_report(binary, path)
    check_cli(binary, next(p for p in reports if p.name == "three_nuclei.report"))
    for f in failures[:20]:
        print(f)
    print(f"{len(reports)} reports, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
