#!/usr/bin/env python3
"""star2zep and tab2zep give the same rows for the same protein.

For every shared entry, a TALOS table is written from the entry's shifts.txt
(glycine as HA2/HA3, the carbonyl as C, the sequence in blocks of ten), then
tab2zep converts the table and star2zep the entry itself; the residue numbers,
codes and the HA, CA, CO and CB values must agree row for row. Some
shifts.txt files give carbons to two decimals where the entry has three, so a
value agrees when it rounds to what shifts.txt shows. A table says nothing of
disulfide bonds unless it writes c, so star2zep's B meets C.

usage: agree_with_star2zep.py STAR2ZEP TAB2ZEP SHARED_DATA_DIR
"""
import pathlib
import subprocess
import sys
import tempfile


def decimals(text):
    return len(text.split(".")[1]) if "." in text[:-1] else 3


def precision_of(shifts_txt):
    """Per residue number, the largest rounding shifts.txt allows per column."""
    allowed = {}
    for line in shifts_txt.read_text().splitlines():
        if line.startswith("#") or not line.strip():
            continue
        t = line.split()
        allowed[int(t[0])] = tuple(0.5 * 10 ** -decimals(v) + 1e-9 for v in t[2:6])
    return allowed


def table_from_shifts(shifts_txt):
    rows = []
    for line in shifts_txt.read_text().splitlines():
        if line.startswith("#") or not line.strip():
            continue
        num, aa, ha, ca, co, cb, ha2, ha3 = line.split()[:8]
        rows.append((int(num), aa, ha, ca, co, cb, ha2, ha3))
    seq = "".join(r[1] for r in rows)
    out = ["REMARK written by the test from " + shifts_txt.parent.name, "",
           "DATA FIRST_RESID %d" % rows[0][0], ""]
    blocks = [seq[i:i + 10] for i in range(0, len(seq), 10)]
    for i in range(0, len(blocks), 5):
        out.append("DATA SEQUENCE " + " ".join(blocks[i:i + 5]))
    out += ["", "VARS   RESID RESNAME ATOMNAME SHIFT", "FORMAT %4d   %1s     %4s      %8.3f", ""]
    for num, aa, ha, ca, co, cb, ha2, ha3 in rows:
        atoms = [("HA2", ha2), ("HA3", ha3)] if aa == "G" and (ha2 != "." or ha3 != ".") else [("HA", ha)]
        atoms += [("CA", ca), ("CB", cb), ("C", co)]
        for atom, value in atoms:
            if value != ".":
                out.append("%4d   %1s     %4s      %8.3f" % (num, aa, atom, float(value)))
    return "\n".join(out) + "\n"


def rows_of(zep_text):
    lines = zep_text.splitlines()
    start = next(i for i, l in enumerate(lines) if l.split()[:1] == ["#"])
    names = lines[start].split()[2:]
    rows = {}
    for line in lines[start + 1:]:
        t = line.split()
        values = dict(zip(names, map(float, t[2:])))
        rows[int(t[0])] = (t[1], tuple(values.get(c, 0.0) for c in ("HA", "CA", "CO", "CB")))
    return rows


def main():
    star2zep, tab2zep, shared = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    proteins = sorted((shared / "proteins").glob("*/shifts.txt"))
    if not proteins:
        print("no shared entries in", shared, "- skipped")
        return 77
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for shifts in proteins:
            name = shifts.parent.name
            table = pathlib.Path(tmp) / (name + ".tab")
            table.write_text(table_from_shifts(shifts))
            ours = subprocess.run([tab2zep, str(table)], capture_output=True, text=True)
            theirs = subprocess.run([star2zep, str(shifts.parent / "entry.str")], capture_output=True, text=True)
            if ours.returncode or theirs.returncode:
                print(name, ": tab2zep", ours.returncode, ours.stderr, "star2zep", theirs.returncode, theirs.stderr)
                failures += 1
                continue
            a, b = rows_of(ours.stdout), rows_of(theirs.stdout)
            allowed = precision_of(shifts)
            problems = [n for n in sorted(set(a) | set(b))
                        if n not in a or n not in b
                        or any(abs(x - y) > e for x, y, e in zip(a[n][1], b[n][1], allowed[n]))
                        or not (a[n][0] == b[n][0] or (a[n][0], b[n][0]) == ("C", "B"))]
            if problems:
                n = problems[0]
                print("%s: %d rows differ, the first residue %d: tab2zep %s, star2zep %s"
                      % (name, len(problems), n, a.get(n), b.get(n)))
                failures += 1
    print("%d entries, %d differ" % (len(proteins), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
