#!/usr/bin/env python3
"""Cross-validated agreement of zep-prob with DSSP on the benchmark proteins, beside ZEP's fixed algorithm.

Run through training/crossval.sh, which builds the programs first. For each of the accuracy benchmark's
5 folds (accuracy/common.py: entries of one protein share a fold) zep-train fits a model on the
other four folds, and zep-prob runs with it on the fold's proteins; the letters are scored like the
benchmark's (accuracy: residues matched by number, DSSP '?' left out). The fixed algorithm is zep
with the same fold's calibrated tables (accuracy/folds), so both figures come from the same held-out
proteins. Writes its section into doc/accuracy.md between two marker lines, leaving the rest as it is.
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "accuracy"))
import common  # noqa: E402

BEGIN = "<!-- zep-prob cross-validation: begin (written by training/crossval.sh) -->"
END = "<!-- zep-prob cross-validation: end -->"
NUCLEI = ("HA", "CA", "CO", "CB", "N", "H")


def pct(x):
    return "–" if x != x else "%.1f" % x


def read_zep_file(path):
    """(preamble lines, column names, rows [num, aa, values...]) of a ZEP data file as star2zep writes it."""
    with open(path) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        tok = line.split()
        if tok and tok[0] == "#":
            return lines[:i], tok[2:], [l.split() for l in lines[i + 1:] if l.strip()]
    sys.exit("crossval: no header in %s" % path)


def write_without(src, dst, removed):
    """A copy of a data file without the columns in `removed`. False when no column of the file is
    left among the four carbon/proton nuclei and N, H (nothing for the model)."""
    pre, cols, rows = read_zep_file(src)
    keep = [i for i, c in enumerate(cols) if c not in removed]
    if not any(cols[i] in NUCLEI for i in keep):
        return False
    with open(dst, "w") as f:
        f.write("\n".join(pre) + "\n# RES " + " ".join(cols[i] for i in keep) + "\n")
        for r in rows:
            f.write(" ".join([r[0], r[1]] + [r[2 + i] for i in keep]) + "\n")
    return True


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        sys.exit("crossval: %s failed:\n%s" % (" ".join(cmd), r.stderr.decode()))
    return r.stdout.decode()


PROB_HEADER = ("number\tresidue\tp_helix\tp_strand\tp_coil\tstate\tshifts\t"
               "d_HA\td_CA\td_CO\td_CB\td_N\td_H")


def prob_letters(zep_prob, model, data):
    """({num: letter} of the residues with a prediction, [per-residue letters, '-' for none],
    {num: (p_helix, p_strand, p_coil)}) from zep-prob's TSV."""
    out, probs = {}, {}
    rows = run([zep_prob, data, "--model", model]).splitlines()
    assert rows[0] == PROB_HEADER, rows[0]
    order = []
    for row in rows[1:]:
        f = row.split("\t")
        order.append(f[5])
        if f[5] == "-":
            assert f[2:5] == ["NA"] * 3 and f[6] == "0", row
            continue
        p = tuple(float(x) for x in f[2:5])
        assert abs(sum(p) - 1.0) < 0.0015, row
        out.setdefault(int(f[0]), f[5])
        probs.setdefault(int(f[0]), p)
    return out, order, probs


RELIABILITY_BINS = [(0.0, 0.5), (0.5, 0.6), (0.6, 0.7), (0.7, 0.8), (0.8, 0.9), (0.9, 1.0001)]


def reliability(pairs):
    """Rows (low, high, residues, mean predicted, observed) over (top probability, right) pairs."""
    rows = []
    for lo, hi in RELIABILITY_BINS:
        inside = [(p, ok) for p, ok in pairs if lo <= p < hi]
        if inside:
            rows.append((lo, min(hi, 1.0), len(inside), sum(p for p, _ in inside) / len(inside),
                         sum(ok for _, ok in inside) / len(inside)))
        else:
            rows.append((lo, min(hi, 1.0), 0, float("nan"), float("nan")))
    return rows


def short_helices(order):
    """Runs of H shorter than 4 in a letter string (file order)."""
    count, run_len = 0, 0
    for c in order + ["C"]:
        if c == "H":
            run_len += 1
        else:
            count += 0 < run_len < 4
            run_len = 0
    return count


def segments(letters_by_num, nums, state):
    """Segments of `state` among the residues `nums` (sorted), broken by gaps in the numbering."""
    count, prev, inside = 0, None, False
    for n in nums:
        on = letters_by_num.get(n) == state
        if on and not (inside and prev == n - 1):
            count += 1
        inside, prev = on, n
    return count


class Tally:
    """Confusion counts and per-protein results of one way of predicting."""

    def __init__(self):
        self.conf = {t: {p: 0 for p in "HBC"} for t in "HBC"}
        self.per = {}
        self.seg = {"H": 0, "B": 0}
        self.short = 0

    def add(self, name, got, dssp, nums=None):
        nums = sorted(dssp) if nums is None else nums
        ok = n = 0
        for num in nums:
            if num in got:
                self.conf[dssp[num]][got[num]] += 1
                ok += dssp[num] == got[num]
                n += 1
        self.per[name] = (ok, n)
        for s in "HB":
            self.seg[s] += segments(got, [x for x in nums if x in got], s)

    def total(self):
        return sum(sum(r.values()) for r in self.conf.values())

    def q3(self):
        t = self.total()
        return 100.0 * sum(self.conf[s][s] for s in "HBC") / t if t else float("nan")

    def recall(self, s):
        n = sum(self.conf[s].values())
        return 100.0 * self.conf[s][s] / n if n else float("nan")

    def precision(self, s):
        n = sum(self.conf[t][s] for t in "HBC")
        return 100.0 * self.conf[s][s] / n if n else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", help="the document to write the section into (doc/accuracy.md)")
    ap.add_argument("--kinds", default="propensity")
    ap.add_argument("--lambda", dest="lam", default=None)
    ap.add_argument("--train-option", action="append", default=[], help="passed on to zep-train")
    ap.add_argument("--summary", help="a file for the one-line summary that goes into the model's provenance")
    ap.add_argument("--quick", action="store_true", help="only the full inputs, no nucleus removed")
    ap.add_argument("--command", default="training/crossval.sh")
    args = ap.parse_args()

    zep_prob = os.path.join(args.build, "bin", "zep-prob")
    zep_train = os.path.join(args.build, "bin", "zep-train")
    star2zep = os.path.join(args.build, "bin", "star2zep")
    zep = os.path.join(args.build, "bin", "zep")
    ddir = common.data_dir()
    prots = common.proteins(ddir)
    names = [n for n, _ in prots]
    title = dict(prots)
    fold_of = common.folds(prots)
    dssp = {n: common.read_dssp(os.path.join(ddir, "proteins", n, "dssp.txt")) for n in names}

    removals = [("none", ())]
    if not args.quick:
        removals += [("no " + x, (x,)) for x in NUCLEI]
        removals += [("no N, H (four nuclei)", ("N", "H")), ("no HA, CO", ("HA", "CO")),
                     ("no HA, CO, N, H", ("HA", "CO", "N", "H")), ("CA and CB only", ("HA", "CO", "N", "H")),
                     ("CA and CO only", ("HA", "CB", "N", "H"))]
        removals = [r for r in removals if r[0] != "no HA, CO, N, H"]

    with tempfile.TemporaryDirectory() as tmp:
        data = {}
        for n in names:
            data[n] = os.path.join(tmp, n + ".txt")
            common.convert(star2zep, os.path.join(ddir, "proteins", n, "entry.str"), data[n])
        models = {}
        for k in range(common.NFOLDS):
            lst = os.path.join(tmp, "fold-%d.list" % k)
            with open(lst, "w") as f:
                for n in names:
                    if fold_of[n] != k:
                        f.write("%s\t%s\t%s\t%s\n" % (n, title[n].lower(), data[n],
                                                      os.path.join(ddir, "proteins", n, "dssp.txt")))
            models[k] = os.path.join(tmp, "fold-%d.model" % k)
            cmd = [zep_train, lst, "-o", models[k], "--kinds", args.kinds]
            if args.lam:
                cmd += ["--lambda", args.lam]
            cmd += args.train_option
            run(cmd)
            print("crossval: fold %d trained" % k, file=sys.stderr)

        fixed = Tally()
        fixed_letters = {}
        for n in names:
            root = os.path.join(REPO, "accuracy", "folds", "fold-%d" % fold_of[n])
            rep = common.run_zep(zep, root, data[n], os.path.join(tmp, n + ".report"))
            got = common.report_letters(rep)["Consensus"]
            if got is not None:
                fixed_letters[n] = got
                fixed.add(n, got, dssp[n])

        results = {}
        pairs = []  # (probability of the most probable state, that state is DSSP's), full inputs
        unpredicted = Tally()  # the fixed algorithm on the residues zep-prob has no prediction for
        fixed_kept = Tally()  # and on those it has one for
        for label, removed in removals:
            same, every = Tally(), Tally()
            for n in names:
                src = data[n]
                if removed:
                    src = os.path.join(tmp, "cut-" + n + ".txt")
                    if not write_without(data[n], src, removed):
                        continue
                got, order, probs = prob_letters(zep_prob, models[fold_of[n]], src)
                if label == "none":
                    for num, p in probs.items():
                        if num in dssp[n]:
                            top = max(range(3), key=lambda s: p[s])
                            pairs.append((p[top], "HBC"[top] == dssp[n][num]))
                    if n in fixed_letters:
                        kept = [x for x in sorted(dssp[n]) if x in got]
                        fixed_kept.add(n, fixed_letters[n], dssp[n], kept)
                        unpredicted.add(n, fixed_letters[n], dssp[n], [x for x in sorted(dssp[n]) if x not in got])
                every.add(n, got, dssp[n])
                every.short += short_helices(order)
                if n in fixed_letters:
                    same.add(n, got, dssp[n])
            results[label] = (same, every)
            print("crossval: %-24s same residues %s%%, all %s%% (%d residues)"
                  % (label, pct(same.q3()), pct(every.q3()), every.total()), file=sys.stderr)

        dssp_tally = Tally()
        for n in names:
            dssp_tally.add(n, dssp[n], dssp[n])

    text = render(args, prots, fold_of, dssp, fixed, results, removals, dssp_tally,
                  (fixed_kept, unpredicted, reliability(pairs)))
    if args.out:
        replace_section(args.out, text)
    if args.summary and not args.quick:
        four = results["no N, H (four nuclei)"][1]
        with open(args.summary, "w") as f:
            f.write("Q3 %s%% with N and H where the entry has both, %s%% with the four nuclei alone, over %d "
                    "residues of %d proteins "
                    "with a prediction (5 folds by protein; zep's consensus %s%% on its %d residues)\n"
                    % (pct(results["none"][1].q3()), pct(four.q3()), results["none"][1].total(),
                       len(results["none"][1].per), pct(fixed.q3()), fixed.total()))


def render(args, prots, fold_of, dssp, fixed, results, removals, dssp_tally, measured):
    same, every = results["none"]
    fixed_kept, unpredicted, calibration = measured
    out = []
    w = out.append
    w(BEGIN)
    w("## zep-prob: the learnt model, cross-validated\n")
    w("Generated by `%s` (about %s minutes): for each of the 5 folds above, `zep-train` fits the model "
      "(`--kinds %s`) on the other four folds' proteins and `zep-prob` runs on the fold's own proteins "
      "with it; the letters (the most probable path with helices of at least 4 and strands of at least 2 "
      "residues) are scored like the consensus above. *Fixed* is zep's consensus with the same fold's "
      "calibrated tables. The shipped `lib/zep/zep.model` is fitted on all 50 proteins by `make model`.\n"
      % (args.command, "4" if args.quick else "5", args.kinds))
    w("A residue none of whose residues i-1, i, i+1 holds a shift gets no prediction from zep-prob "
      "(letter `-`); the figures below are over the residues that keep one. %d residues with a DSSP "
      "letter had none (the fixed algorithm, which fills every residue in, agrees with DSSP on %s%% of "
      "them).\n" % (unpredicted.total(), pct(unpredicted.q3())))
    better = worse = 0
    for name, (ok, n) in same.per.items():
        fok, fn = fixed_kept.per[name]
        better += ok * fn > fok * n
        worse += ok * fn < fok * n
    w("| residues | fixed algorithm Q3 | zep-prob Q3 |")
    w("|---|---|---|")
    w("| the %d residues of the %d proteins with a consensus, with a zep-prob prediction | %s | **%s** |"
      % (same.total(), len(same.per), pct(fixed_kept.q3()), pct(same.q3())))
    w("| all %d residues of the %d proteins with a zep-prob prediction | – | **%s** |" % (every.total(), len(every.per), pct(every.q3())))
    w("| all %d residues of the %d proteins with a consensus | %s | – |\n" % (fixed.total(), len(fixed.per), pct(fixed.q3())))
    w("zep-prob is better than the fixed algorithm on %d of those %d proteins, worse on %d.\n"
      % (better, len(same.per), worse))
    w("| | H precision | H recall | B precision | B recall | C precision | C recall |")
    w("|---|---|---|---|---|---|---|")
    for label, t in (("fixed algorithm", fixed_kept), ("zep-prob", same)):
        w("| %s | " % label + " | ".join("%s | %s" % (pct(t.precision(s)), pct(t.recall(s))) for s in "HBC") + " |")
    w("")
    w("Segments over the same residues (runs of one letter, broken where the numbering has a gap): "
      "DSSP %d helices and %d strands, the fixed algorithm %d and %d, zep-prob %d and %d. Helices "
      "shorter than 4 residues in zep-prob's letters: %d.\n"
      % (dssp_tally.seg["H"], dssp_tally.seg["B"], fixed.seg["H"], fixed.seg["B"], every.seg["H"],
         every.seg["B"], every.short))
    w("Reliability of the probabilities (all residues with a prediction and a DSSP letter, held out; "
      "*predicted* is the mean probability of each residue's most probable state, *observed* how often "
      "that state is DSSP's; a calibrated model has the two alike in every row):\n")
    w("| most probable state's probability | residues | predicted | observed |")
    w("|---|---|---|---|")
    for lo, hi, n, mean, seen in calibration:
        label = "below 0.5" if lo == 0.0 else "%.1f-%.1f" % (lo, hi)
        w("| %s | %d | %s | %s |" % (label, n, "–" if n == 0 else "%.3f" % mean, "–" if n == 0 else "%.3f" % seen))
    w("")
    if len(removals) > 1:
        w("With nuclei taken out of the held-out data files (the same fold models; a file without N and H "
          "columns uses the four-nuclei weight set; proteins left with none of the model's nuclei are "
          "left out):\n")
        w("| input | proteins | residues | Q3 | on the fixed algorithm's residues |")
        w("|---|---|---|---|---|")
        for label, _ in removals:
            s, e = results[label]
            w("| %s | %d | %d | %s | %s |" % (label, len(e.per), e.total(), pct(e.q3()), pct(s.q3())))
        w("")
    w("Choices, each made on this cross-validation (figures on the fixed algorithm's residues, with N "
      "and H / with the four nuclei alone; static, rerun the named command to check them):\n")
    for row in CHOICES:
        w("- " + row)
    w("")
    w("Per fold (zep-prob Q3 over all residues of the fold): " + ", ".join(
        "%d: %s" % (k, pct(fold_q3(every, fold_of, k))) for k in range(common.NFOLDS)) + ".\n")
    w(END)
    return "\n".join(out) + "\n"


# How the shipped configuration was chosen, from runs of this script (static figures).
CHOICES = [
    "the kind of residue as the helix and strand log-odds of each window residue's kind (`--kinds "
    "propensity`: 84.2% / 82.6%) rather than the one-hot of residue i's kind (`--kinds one-hot`: "
    "83.8% / 81.6%);",
    "the L2 strength of each weight set chosen by an inner 5-fold cross-validation by protein on "
    "log-loss inside the training proteins (one-hot kinds with a fixed strength of 0.001: "
    "83.7% / 81.7%);",
    "the six-nuclei weights only for files with both N and H columns: with the six-nuclei weights, "
    "a file without its H column scored 76.8% and one without N 81.5%, the four-nuclei weights "
    "81.7% (one-hot kinds, strength 0.001);",
    "not taken: training on a second copy of every protein with one of HA, CA, CO, CB taken out "
    "(`--train-option=--missing-copies`: 83.9% / 82.6%; it holds 82.7% instead of 75.5% for files "
    "without CA, a column that every protein here has, at a cost of 0.3 point on complete files);",
    "not tried: a second stage (a regression on the first stage's probabilities over i-4..i+4).",
]


def fold_q3(t, fold_of, k):
    ok = sum(v[0] for n, v in t.per.items() if fold_of[n] == k)
    n = sum(v[1] for n, v in t.per.items() if fold_of[n] == k)
    return 100.0 * ok / n if n else float("nan")


def replace_section(path, text):
    with open(path) as f:
        doc = f.read()
    if BEGIN in doc and END in doc:
        head, rest = doc.split(BEGIN, 1)
        tail = rest.split(END, 1)[1].lstrip("\n")
        doc = head + text + ("\n" + tail if tail else "")
    else:
        doc = doc.rstrip("\n") + "\n\n" + text
    with open(path, "w") as f:
        f.write(doc)


if __name__ == "__main__":
    main()
