#!/usr/bin/env python3
"""Agreement of ZEP's structure letters with DSSP on the 50 benchmark proteins; writes doc/accuracy.md.

Run through accuracy/accuracy.sh, which builds zep and star2zep first. Every figure comes from the real
binaries: each entry is converted with star2zep (plain, and with --reref), zep runs on it with

- the literature tables (lib/literature/zep),
- the shipped tables (lib/zep, fitted on all 50 proteins: a training figure),
- the tables of each cross-validation fold (accuracy/folds/fold-K/zep, fitted without the fold's
  proteins), each scored on its own fold's proteins only: the cross-validated figure,

and each report column is compared with the 3-state DSSP letters.
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import COLUMNS, STATES  # noqa: E402

FOLD_DIR = os.path.join(common.REPO, "accuracy", "folds")


def pct(x):
    return "–" if x != x else "%.1f" % x


class Run:
    """All reports of one input kind (plain or --reref), read once."""

    def __init__(self, build, ddir, prots, tmp, reref):
        star2zep = os.path.join(build, "bin", "star2zep")
        self.zep = os.path.join(build, "bin", "zep")
        self.tmp = os.path.join(tmp, "reref" if reref else "plain")
        os.makedirs(self.tmp)
        self.ddir = ddir
        self.data = {}
        for name, _ in prots:
            path = os.path.join(self.tmp, name + ".txt")
            common.convert(star2zep, os.path.join(ddir, "proteins", name, "entry.str"), path, reref)
            self.data[name] = path

    def letters(self, name, libroot):
        rep = os.path.join(self.tmp, "%s.report" % name)
        return common.report_letters(common.run_zep(self.zep, libroot, self.data[name], rep))


def score(run, names, lib_for, dssp):
    s = common.new_scores()
    for name in names:
        common.score_letters(s, name, run.letters(name, lib_for(name)), dssp[name])
    return s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--command", default="accuracy/accuracy.sh")
    args = ap.parse_args()

    ddir = common.data_dir()
    prots = common.proteins(ddir)
    names = [n for n, _ in prots]
    fold_of = common.folds(prots)
    dssp = {n: common.read_dssp(os.path.join(ddir, "proteins", n, "dssp.txt")) for n in names}
    lit_root = os.path.join(common.REPO, "lib", "literature")
    cal_root = os.path.join(common.REPO, "lib")

    def fold_root(name):
        return os.path.join(FOLD_DIR, "fold-%d" % fold_of[name])

    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for reref in (False, True):
            run = Run(args.build, ddir, prots, tmp, reref)
            results[reref] = {
                "lit": score(run, names, lambda n: lit_root, dssp),
                "cv": score(run, names, fold_root, dssp),
                "train": score(run, names, lambda n: cal_root, dssp),
                "fold_lit": [score(run, [n for n in names if fold_of[n] == k], lambda n: lit_root, dssp)
                             for k in range(common.NFOLDS)],
                "fold_cv": [score(run, [n for n in names if fold_of[n] == k], fold_root, dssp)
                            for k in range(common.NFOLDS)],
                "fold_train": [score(run, [n for n in names if fold_of[n] != k], fold_root_k(k), dssp)
                               for k in range(common.NFOLDS)],
            }

    # zep-prob's section (training/crossval.sh) is kept as it stands.
    kept = ""
    if os.path.exists(args.out):
        with open(args.out) as f:
            old = f.read()
        begin = old.find("<!-- zep-prob cross-validation: begin")
        end = old.find("<!-- zep-prob cross-validation: end -->")
        if 0 <= begin < end:
            kept = "\n" + old[begin:old.index("\n", end) + 1]
    with open(args.out, "w") as f:
        f.write(render(args.command, prots, fold_of, dssp, results) + kept)


def short_elements(dssp, prots):
    """Residues in DSSP helices of 1-3 residues or strands of one residue (runs over consecutive
    residue numbers)."""
    count = 0
    for name, _ in prots:
        d = dssp[name]
        nums = sorted(d)
        i = 0
        while i < len(nums):
            j = i
            while j + 1 < len(nums) and nums[j + 1] == nums[j] + 1 and d[nums[j + 1]] == d[nums[i]]:
                j += 1
            run = j - i + 1
            if (d[nums[i]] == "H" and run <= 3) or (d[nums[i]] == "B" and run == 1):
                count += run
            i = j + 1
    return count


def fold_root_k(k):
    root = os.path.join(FOLD_DIR, "fold-%d" % k)
    return lambda n: root


# Cross-validated consensus Q3 of other table models, from accuracy/calibrate.py --cv (see that script);
# static figures, rerun the named commands to check them.
OTHER_MODELS = [
    ("shipped: literature centers + one shift, one half width per nucleus (`--model shift`)", "8", "**75.9**", "76.6"),
    ("d2d, w fitted (`--model ss-d2d`)", "12", "75.8", "77.2"),
    ("d2d+bamorc, w fitted (`--model ss-d2d+bamorc`)", "12", "75.7", "77.1"),
    ("d2d, w fitted, half widths scaled per kind (`--model ss-d2d-hwscale`)", "16", "75.5", "77.2"),
    ("d2d, w = 0.5 (`--model ss-d2d-w50`)", "8", "74.8", "76.8"),
    ("d2d+bamorc, w = 0.5 (`--model ss-d2d+bamorc-w50`)", "8", "75.5", "76.9"),
    ("shipped fit + kinds, penalty 0 (`--kinds-penalty 0`)", "8 + up to 80", "75.7", "79.1"),
    ("shipped fit + kinds, penalty 3 (`--kinds-penalty 3`)", "8 + up to 80", "75.8", "77.8"),
    ("shipped fit + kinds, penalty 5 (`--kinds-penalty 5`)", "8 + up to 80", "75.9", "76.8"),
    ("shipped fit + kinds, penalty 8 (`--kinds-penalty 8`)", "8 + up to 80", "75.9", "76.6"),
]


def render(command, prots, fold_of, dssp, results):
    R = results[False]
    X = results[True]
    out = []
    w = out.append
    nres = sum(len(d) for d in dssp.values())
    w("# How often ZEP agrees with real structures\n")
    w("Generated by `%s` from the repository root (needs g++, CMake and Python 3; about a minute). "
      "Do not edit by hand: change the tables or the scripts and run it again.\n" % command)
    w("## What is measured\n")
    w("- **Proteins**: the %d entries of the shared benchmark set (`<repo>/../shared/data`, or "
      "`$ZEP_ACCURACY_DATA`): BMRB shift entries with the 3-state DSSP letters of a matching PDB "
      "structure, %d residues with coordinates in all. Each `entry.str` is converted with `star2zep` "
      "(default options: first shift list, first entity, the entry's sequential numbering), and `zep` "
      "runs on the result.\n" % (len(prots), nres))
    w("- **Matching**: a report line is matched with the `dssp.txt` line whose `bmrb_num` equals the "
      "residue number that star2zep wrote. Residues marked `?` (no coordinates) are left out.\n")
    w("- **Scored**: every residue of a column that the report shows, whether or not that residue has "
      "a shift of its own in that nucleus (ZEP fills the index of a missing shift from the other nuclei "
      "and the report shows a letter for it, so that letter is what a user reads). A column the report "
      "shows as `NA` for a whole protein (the nucleus is absent from the entry, or for the consensus, "
      "fewer than three nuclei are present) leaves that protein out of that column; the "
      "*residues* column of each table says how many residues were scored, and the proteins left out "
      "are listed below.\n")
    w("- **Q3** pooled: correct letters / scored residues, over all proteins together. **Mean Q3**: "
      "the mean of the per-protein Q3. Precision of a class: of the residues ZEP calls H (or B, C), "
      "the share DSSP agrees with; recall: of the residues DSSP calls H, the share ZEP calls H. CB never "
      "gives H (ZEP reads only strand runs from CB), so its H precision is undefined (–).\n")
    w("- **Tables**: *literature* = `lib/literature/zep/` (published random-coil centers, one half "
      "width per nucleus); *calibrated* = the shipped `lib/zep/`, fitted to these proteins by "
      "`accuracy/calibrate.py`. *Cross-validated* figures use, for each protein, the tables fitted "
      "without it: the proteins are split into %d folds (entries of the same protein share a fold), "
      "the tables of fold K (`accuracy/folds/fold-K/zep/`) are fitted on the other four folds and "
      "scored on fold K only. *Training* figures score the tables on the proteins they were fitted "
      "on (the shipped tables on all 50); they flatter the tables and are shown only for comparison.\n"
      % common.NFOLDS)

    w("## Headline\n")
    cv = R["cv"]["Consensus"]
    w("Consensus agreement on proteins the calibration never saw (cross-validated): **Q3 %s%%** "
      "pooled over %d residues, mean per protein %s%%. The literature tables give %s%% (mean %s%%); "
      "the shipped tables on their own training proteins %s%%.\n"
      % (pct(cv.q3()), cv.total(), pct(cv.mean_q3()), pct(R["lit"]["Consensus"].q3()),
         pct(R["lit"]["Consensus"].mean_q3()), pct(R["train"]["Consensus"].q3())))

    w("## Per column: literature vs calibrated\n")
    w("| column | residues | literature Q3 | literature mean Q3 | calibrated, cross-validated Q3 | "
      "cross-validated mean Q3 | calibrated, training Q3 | training mean Q3 |")
    w("|---|---|---|---|---|---|---|---|")
    for col in COLUMNS:
        a, b, c = R["lit"][col], R["cv"][col], R["train"][col]
        w("| %s | %d | %s | %s | **%s** | %s | %s | %s |" % (col, a.total(), pct(a.q3()), pct(a.mean_q3()),
                                                           pct(b.q3()), pct(b.mean_q3()), pct(c.q3()),
                                                           pct(c.mean_q3())))
    w("")
    skipped = {}
    for col in COLUMNS:
        for name, n in R["lit"][col].skipped:
            skipped.setdefault(name, []).append(col)
    w("Proteins left out of a column (column shown as `NA`): " + "; ".join(
        "%s (%s)" % (n, ", ".join(c)) for n, c in sorted(skipped.items())) + ".\n")
    allres = R["cv"]["Consensus"]
    missing = sum(len(dssp[n]) for n, cols in skipped.items() if "Consensus" in cols)
    w("Counting the residues of those proteins as wrong, the cross-validated consensus Q3 over all "
      "%d residues would be %s%%.\n" % (allres.total() + missing,
                                        pct(100.0 * allres.correct() / (allres.total() + missing))))

    w("## Per fold (consensus)\n")
    w("| fold | proteins | residues | literature Q3 | cross-validated Q3 (held out) | "
      "training Q3 (the fold's tables on the other four folds) |")
    w("|---|---|---|---|---|---|")
    for k in range(common.NFOLDS):
        a, b, c = R["fold_lit"][k]["Consensus"], R["fold_cv"][k]["Consensus"], R["fold_train"][k]["Consensus"]
        nprot = sum(1 for n in fold_of if fold_of[n] == k)
        w("| %d | %d | %d | %s | **%s** | %s |" % (k, nprot, b.total(), pct(a.q3()), pct(b.q3()), pct(c.q3())))
    w("")
    w("Per fold and column (cross-validated Q3; literature in brackets):\n")
    w("| fold | " + " | ".join(COLUMNS) + " |")
    w("|---|" + "---|" * len(COLUMNS))
    for k in range(common.NFOLDS):
        w("| %d | " % k + " | ".join("%s (%s)" % (pct(R["fold_cv"][k][c].q3()), pct(R["fold_lit"][k][c].q3()))
                                     for c in COLUMNS) + " |")
    w("")

    w("## Precision, recall and confusion\n")
    for label, key in (("literature tables", "lit"), ("calibrated tables, cross-validated", "cv")):
        w("### %s\n" % label.capitalize())
        w("| column | H precision | H recall | B precision | B recall | C precision | C recall |")
        w("|---|---|---|---|---|---|---|")
        for col in COLUMNS:
            s = R[key][col]
            w("| %s | " % col + " | ".join("%s | %s" % (pct(s.precision(x)), pct(s.recall(x))) for x in STATES)
              + " |")
        w("")
        w("Confusion tables (rows: DSSP, columns: ZEP):\n")
        for col in COLUMNS:
            s = R[key][col]
            w("%s | ZEP H | ZEP B | ZEP C\n---|---|---|---" % col)
            for t in STATES:
                w("DSSP %s | %s" % (t, " | ".join(str(s.conf[t][p]) for p in STATES)))
            w("")

    w("## Carbon re-referencing (`star2zep --reref`)\n")
    w("The same measurement with every entry converted by `star2zep --reref`, which estimates constant "
      "CA, CB and CO offsets from the shifts and subtracts those of 0.5 ppm or more "
      "(see doc/star2zep.md).\n")
    w("| column | literature | literature, --reref | cross-validated | cross-validated, --reref | "
      "training | training, --reref |")
    w("|---|---|---|---|---|---|---|")
    for col in COLUMNS:
        w("| %s | %s | %s | %s | %s | %s | %s |" % (
            col, pct(R["lit"][col].q3()), pct(X["lit"][col].q3()), pct(R["cv"][col].q3()),
            pct(X["cv"][col].q3()), pct(R["train"][col].q3()), pct(X["train"][col].q3())))
    w("")
    w("(The calibrated tables were fitted on plain conversions; `--reref` inputs are scored with the "
      "same tables.)\n")

    w("## What limits agreement\n")
    short = short_elements(dssp, prots)
    cvc = R["cv"]["Consensus"]
    w("- **Fixed run rules.** ZEP marks a helix only from four residues on and starts any run only at "
      "three like indices in a row; the first and last residue are always coil; CB votes only for "
      "strands. %d of the %d residues with coordinates (%s%%) lie in DSSP helices of one to three "
      "residues (mostly 3-10 turns, which the 3-state reduction counts as helix) or are isolated bridges "
      "(a one-residue strand), which these rules cannot mark as such. Element ends are the other "
      "systematic loss: a three-residue window places each end of a helix or strand to within about a "
      "residue, and with elements of five to fifteen residues that costs several percent."
      % (short, nres, pct(100.0 * short / nres)))
    w("- **Strands are found less often than helices.** Cross-validated consensus recall: helix %s%%, "
      "strand %s%%, coil %s%%. Strand shifts deviate less from the coil values than helix shifts, "
      "and edge strands, bulges and strands that pair only across an oligomer interface (coil in the "
      "single chain that DSSP saw) look like coil in the shifts."
      % (pct(cvc.recall("H")), pct(cvc.recall("B")), pct(cvc.recall("C"))))
    w("- **Missing nuclei.** Several entries lack HA or CO entirely, so the consensus rests on three "
      "nuclei or none (two proteins have only CA and CB and get no consensus); residues with missing "
      "shifts take their index from the other nuclei.")
    w("- **Sample versus crystal.** The shifts are of the protein in solution, often a different "
      "construct (tags, point mutants, bound ligands) from the crystal; a DSSP letter is not the truth "
      "for the sample, only the best available reference.")
    w("- **Fitting.** The shipped tables differ from the literature ones by 8 fitted values (per "
      "nucleus, one shift of every center and one half width), fitted to the consensus. The per-nucleus "
      "columns are not what is fitted: the CO column alone gets worse (cross-validated %s%% against %s%% "
      "with the literature tables), because a narrow CO band serves the consensus's carbon vote, where "
      "a CO helix is checked against CB, better than it serves CO on its own. Fitting every residue "
      "kind's center separately (`accuracy/calibrate.py --per-kind`, 83 values) raises the training "
      "figure to about 80%% but not the cross-validated one, so it is not shipped.\n"
      % (pct(R["cv"]["CO"].q3()), pct(R["lit"]["CO"].q3())))

    w("## Other table models tried\n")
    w("Measured with `accuracy/calibrate.py --cv --model NAME [--kinds-penalty P]` (about 2 minutes each on "
      "one core): the model is fitted on four folds and scored on the fifth, with the folds and scored "
      "residues of this page; the figure is the consensus Q3 pooled over the 5941 held-out residues "
      "(zepsim, which matches the zep binary letter for letter). *Training* is pooled over the five "
      "fits on their own training proteins. Every candidate was compared only by its cross-validated "
      "figure; with ten candidates compared on the same 50 proteins, the best of them would flatter "
      "itself by a little even if it had won.\n")
    w("| model | fitted values | cross-validated Q3 | training Q3 |")
    w("|---|---|---|---|")
    for row in OTHER_MODELS:
        w("| %s | %s | %s | %s |" % row)
    w("")
    w("- *d2d*: per-kind centers = w x helix mean + (1 - w) x strand mean + d, from the per-kind, "
      "per-structure mean shifts of the delta2D database (Camilloni et al., Biochemistry 51 (2012) "
      "2224-2231); *+bamorc*: CA and CB means averaged with the RefDB statistics shipped with BaMORC "
      "(Chen et al., J. Biomol. NMR 2018). Fitted per nucleus: w (0 to 1), d and one half width. "
      "*-w50*: w fixed at 0.5. *-hwscale*: each kind's half width scaled by (its helix-strand spread / "
      "the mean spread) ^ g, g fitted per nucleus (0 to 1).")
    w("- *kinds, penalty P*: after the shipped 8-value fit, the center of every kind with at least 150 "
      "training residues may move by up to three grid steps (HA 0.05, carbons 0.20 ppm) when each step "
      "gains more than P correct consensus letters on the training proteins. P = 8 moves nothing.")
    w("- Result: no candidate beats the shipped tables; they lie between level with them and 1.2 "
      "points below, while the held-out figure of a single fold moves by up to 3.4 points between "
      "candidates (for "
      "example d2d: folds 0 to 4 at 70.7, 75.7, 82.0, 77.3, 73.1 against 74.1, 75.6, 80.2, 74.6, 74.5 "
      "for the shipped fit). Per-kind centers, whether fitted or taken from database statistics, raise "
      "the training figure (by up to 2.5 points) and not the held-out one. The shipped tables stay the "
      "8-value fit.\n")

    w("## Per protein (consensus Q3)\n")
    w("| protein | fold | residues | literature | cross-validated | cross-validated, --reref |")
    w("|---|---|---|---|---|---|")

    def per(s):
        return {n: (ok, tot) for n, ok, tot in s.per_protein}
    lit, cvp, cvx = per(R["lit"]["Consensus"]), per(R["cv"]["Consensus"]), per(X["cv"]["Consensus"])
    for name, _ in prots:
        if name not in lit:
            w("| %s | %d | %d | NA | NA | NA |" % (name, fold_of[name], len(dssp[name])))
            continue
        w("| %s | %d | %d | %s | %s | %s |" % (name, fold_of[name], lit[name][1],
                                             pct(100.0 * lit[name][0] / lit[name][1]),
                                             pct(100.0 * cvp[name][0] / cvp[name][1]),
                                             pct(100.0 * cvx[name][0] / cvx[name][1])))
    w("")
    return "\n".join(out)


if __name__ == "__main__":
    main()
