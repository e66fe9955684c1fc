#!/usr/bin/env python3
"""The README's "Output fields" table against what the programs write.

Runs zep-export (TSV and JSON), zep-prob (TSV and JSON) and zep-batch on real files and compares the
names each of them writes (TSV header cells, JSON keys at any depth) with the names the table gives
for it, both ways: no field written that the table leaves out, none documented that is not written.

usage: output_fields_test.py BINDIR SOURCE_DIR  (VELDMARK_LIB in the environment)
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

OUTPUTS = {  # column of the table -> the outputs it covers
    "zep-export": ("zep-export TSV", "zep-export JSON"),
    "zep-prob": ("zep-prob TSV", "zep-prob JSON"),
    "summary.tsv": ("summary.tsv TSV",),
}


def documented(readme):
    """{output: set of names} from the table of the section "## Output fields"."""
    section = readme.split("\n## Output fields\n", 1)[1].split("\n## ", 1)[0]
    rows = [l for l in section.splitlines() if l.startswith("| `")]
    head = next(l for l in section.splitlines() if l.startswith("| field"))
    columns = [c.strip() for c in head.strip("|").split("|")]
    out = {o: set() for outs in OUTPUTS.values() for o in outs}
    for row in rows:
        cells = [c.strip() for c in row.strip("|").split("|")]
        names = re.findall(r"`([^`]+)`", cells[0])
        for column, cell in zip(columns[1:], cells[1:]):
            if column not in OUTPUTS:
                continue
            for form in (f.strip() for f in cell.split(",") if f.strip()):
                out[f"{OUTPUTS[column][0].split()[0]} {form}"].update(names)
    return out


def json_keys(value):
    keys = set()
    if isinstance(value, dict):
        for k, v in value.items():
            keys.add(k)
            keys |= json_keys(v)
    elif isinstance(value, list):
        for v in value:
            keys |= json_keys(v)
    return keys


def run(args, **kw):
    r = subprocess.run(args, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        sys.exit(f"output_fields: {' '.join(map(str, args))} failed: {r.stderr}")
    return r.stdout


def main():
    bindir, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    want = documented((source / "README.md").read_text())
    sample = source / "lib/zep/SAMPLE/ci2_bmr4974.txt"
    amide = source / "tests/zep-prob/data/ci2_amide.txt"      # N and H too
    sparse = source / "tests/zep-prob/data/bmr10053_gaps.txt"  # residues without a prediction
    got = {o: set() for o in want}
    letters = {"zep-export": set(), "zep-prob": set()}
    with tempfile.TemporaryDirectory() as tmp:
        report = pathlib.Path(tmp) / "ci2.report"
        run([bindir / "zep", "-i", sample, "-o", report], stdin=subprocess.DEVNULL)
        tsv = run([bindir / "zep-export", report])
        got["zep-export TSV"] |= set(tsv.splitlines()[0].split("\t"))
        doc = json.loads(run([bindir / "zep-export", report, "--format", "json"]))
        got["zep-export JSON"] |= json_keys(doc)
        letters["zep-export"] |= {r[c]["state"] for r in doc["residues"] for c in ("HA", "CA", "CO", "CB", "consensus")}
        for data in (sample, amide, sparse):
            tsv = run([bindir / "zep-prob", data])
            got["zep-prob TSV"] |= set(tsv.splitlines()[0].split("\t"))
            doc = json.loads(run([bindir / "zep-prob", data, "--format", "json"]))
            got["zep-prob JSON"] |= json_keys(doc)
            letters["zep-prob"] |= {r["state"] for r in doc["residues"]} | {s["state"] for s in doc["segments"]}
        out = pathlib.Path(tmp) / "batch"
        run([bindir / "zep-batch", "-o", out, sample])
        got["summary.tsv TSV"] |= set((out / "summary.tsv").read_text().splitlines()[0].split("\t"))

    failures = []
    for output in sorted(want):
        if got[output] - want[output]:
            failures.append(f"{output} writes fields the README's table does not give: {sorted(got[output] - want[output])}")
        if want[output] - got[output]:
            failures.append(f"the README's table gives {output} fields it does not write: {sorted(want[output] - got[output])}")
    # The letters stated once: H, B, C, and '-' for no prediction from zep-prob alone.
    if not letters["zep-export"] <= set("HBC"):
        failures.append(f"zep-export writes state letters {sorted(letters['zep-export'])}")
    if letters["zep-prob"] != set("HBC-"):
        failures.append(f"zep-prob writes state letters {sorted(letters['zep-prob'])}, want H B C -")
    for f in failures:
        print("FAIL:", f)
    print("output_fields: %d outputs checked, %d failures" % (len(want), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
