"""Shared pieces of the accuracy benchmark: where the data is, the protein list, DSSP letters, folds,
converting entries, running zep and scoring."""

import hashlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import zepsim  # noqa: E402

COLUMNS = ("HA", "CA", "CO", "CB", "Consensus")
STATES = "HBC"
NFOLDS = 5


def data_dir():
    """The benchmark proteins: $ZEP_ACCURACY_DATA, else <repo>/../shared/data."""
    d = os.environ.get("ZEP_ACCURACY_DATA") or os.path.join(REPO, "..", "shared", "data")
    d = os.path.normpath(d)
    if not os.path.isdir(os.path.join(d, "proteins")):
        sys.exit("accuracy: no proteins/ under %s (set ZEP_ACCURACY_DATA)" % d)
    return d


def proteins(ddir):
    """[(name, title)] from index.tsv, in file order."""
    out = []
    with open(os.path.join(ddir, "index.tsv")) as f:
        head = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(head, line.rstrip("\n").split("\t")))
            out.append((row["name"], row["title"]))
    return out


def read_dssp(path):
    """{bmrb_num: ss3} for residues with coordinates (ss3 H, B or C)."""
    out = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            tok = line.split()
            if tok[5] in STATES:
                out[int(tok[0])] = tok[5]
    return out


def folds(prots):
    """{name: fold 0..4}. Entries of the same protein (same title, ignoring case) share a fold; the
    groups are ordered by the SHA-1 of their title and dealt out round-robin."""
    groups = {}
    for name, title in prots:
        groups.setdefault(title.lower(), []).append(name)
    order = sorted(groups, key=lambda t: hashlib.sha1(t.encode()).hexdigest())
    out = {}
    for k, t in enumerate(order):
        for name in groups[t]:
            out[name] = k % NFOLDS
    return out


def convert(star2zep, entry, out, reref=False):
    cmd = [star2zep, entry, "-o", out] + (["--reref"] if reref else [])
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        sys.exit("accuracy: %s failed:\n%s" % (" ".join(cmd), r.stderr.decode()))


def run_zep(zep, libroot, data, report):
    env = dict(os.environ, VELDMARK_LIB=libroot, TERM="dumb")
    r = subprocess.run([zep, "-i", data, "-o", report], env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)
    if r.returncode != 0 or r.stderr:
        sys.exit("accuracy: zep failed on %s:\n%s" % (data, r.stderr.decode()))
    return zepsim.read_report(report)


# ---------------------------------------------------------------------------------------------------
# scoring

class Score:
    """Confusion counts of one column: conf[true][predicted] over states H, B, C, plus per-protein Q3."""

    def __init__(self):
        self.conf = {t: {p: 0 for p in STATES} for t in STATES}
        self.per_protein = []  # (name, correct, total)
        self.skipped = []  # proteins without this column (name, residues with DSSP)

    def add(self, name, pairs):
        ok = 0
        for t, p in pairs:
            self.conf[t][p] += 1
            ok += t == p
        if pairs:
            self.per_protein.append((name, ok, len(pairs)))

    def total(self):
        return sum(sum(r.values()) for r in self.conf.values())

    def correct(self):
        return sum(self.conf[s][s] for s in STATES)

    def q3(self):
        n = self.total()
        return 100.0 * self.correct() / n if n else float("nan")

    def mean_q3(self):
        v = [100.0 * ok / n for _, ok, n in self.per_protein]
        return sum(v) / len(v) if v else float("nan")

    def precision(self, s):
        n = sum(self.conf[t][s] for t in STATES)
        return 100.0 * self.conf[s][s] / n if n else float("nan")

    def recall(self, s):
        n = sum(self.conf[s].values())
        return 100.0 * self.conf[s][s] / n if n else float("nan")


def score_letters(scores, name, letters_by_num, dssp):
    """Add one protein to scores ({column: Score}).

    letters_by_num: {column: {resnum: letter} or None (column not shown)}. Residues are matched by
    residue number; residues without coordinates ('?') are left out; a column that the report does not
    show for this protein (NA) leaves the protein out of that column."""
    for col in COLUMNS:
        got = letters_by_num[col]
        if got is None:
            scores[col].skipped.append((name, len(dssp)))
            continue
        pairs = [(t, got[num]) for num, t in sorted(dssp.items()) if num in got]
        scores[col].add(name, pairs)


def report_letters(report):
    """{column: {resnum: letter} or None} from read_report output."""
    out = {}
    for col in COLUMNS:
        if report and report[0][2][col] is None:
            out[col] = None
        else:
            out[col] = {num: cols[col] for num, _, cols in report}
    return out


def sim_letters(protein, letters):
    """The same from zepsim.Protein.analyse output."""
    out = {}
    for col in COLUMNS:
        col_letters = letters[col]
        out[col] = None if col_letters is None else dict(zip(protein.resnum, col_letters))
    return out


def new_scores():
    return {c: Score() for c in COLUMNS}
