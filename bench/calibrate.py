#!/usr/bin/env python3
"""Fit ZEP's library tables (band centers and half widths) to the structures of the benchmark proteins.

    bench/calibrate.py [--build DIR] [--reref]

Converts every benchmark entry with star2zep (DIR/src/star2zep/star2zep, default <repo>/build-accuracy),
then fits, starting from the literature tables in lib/literature/zep/:

- once per cross-validation fold, on the proteins of the other four folds, writing
  bench/accuracy/folds/fold-K/zep/zep.{ha,ca,co,cb} (the benchmark scores each fold's tables on the
  fold's own proteins only, which the fit never saw);
- once on all 50 proteins, writing lib/zep/zep.{ha,ca,co,cb} (the shipped tables).

What is fitted (the default, 8 values): per nucleus, one shift added to every literature center
(HA in 0.02 ppm steps up to 0.30 ppm, carbons in 0.10 ppm steps up to 1.50 ppm; glycine's CB row stays
0.00 / 999.00) and one half width shared by all 22 codes (HA 0.05 to 0.60 ppm, carbons 0.20 to
2.50 ppm). With --per-kind, the center of each of the 20 standard kinds in each nucleus is fitted
instead of the common shift (HA in 0.05 ppm steps up to 0.25 ppm, carbons in 0.20 ppm steps up to
1.40 ppm; rows B and O keep their literature centers); that fits the training proteins much better but
held-out proteins no better, so the shipped tables use the default. The fit is coordinate descent: half
widths first, then the shifts (or centers), each set to the grid value that maximises the number of
training residues whose consensus letter equals the DSSP letter, ties broken by the number of correct
per-nucleus letters, then by the smaller distance from the literature value, then by the smaller value;
sweeps repeat until one changes nothing (at most 3). Nothing is random, so the tables come out the
same on every run.

The scoring inside the fit uses zepsim.py, ZEP's analysis re-written in Python and checked letter for
letter against the zep binary (bench/accuracy/check_sim.py). Takes about 2 minutes on one core
(--per-kind: about 40 minutes).
"""

import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "accuracy"))
import common  # noqa: E402
import zepsim  # noqa: E402
from zepsim import CODES, NUCLEI  # noqa: E402

STD = "ACDEFGHIKLMNPQRSTVWY"
CENTER_GRID = {"HA": (0.05, 5), "CA": (0.20, 7), "CO": (0.20, 7), "CB": (0.20, 7)}
HW_GRID = {"HA": [round(0.05 * j, 2) for j in range(1, 13)],
           "CA": [round(0.1 * j, 2) for j in range(2, 26)],
           "CO": [round(0.1 * j, 2) for j in range(2, 26)],
           "CB": [round(0.1 * j, 2) for j in range(2, 26)]}
SHIFT_GRID = {"HA": (0.02, 15), "CA": (0.10, 15), "CO": (0.10, 15), "CB": (0.10, 15)}
MAX_SWEEPS = 3
LETTER_CODE = {"H": zepsim.HELIX, "B": zepsim.BETA, "C": zepsim.COIL}


class Case:
    """One training protein: the analysis input and the DSSP letters at its record positions."""

    def __init__(self, name, protein, dssp):
        self.name = name
        self.p = protein
        self.truth = [(i, LETTER_CODE[dssp[num]]) for i, num in enumerate(protein.resnum) if num in dssp]
        self.cons_shown = protein.npresent > 2
        # positions of each code
        self.pos_of = {}
        for i, c in enumerate(protein.code):
            self.pos_of.setdefault(c, []).append(i)
        self.raw = None
        self.score = None

    def compute_raw(self, tables):
        p = self.p
        return [[p.raw(k, tables, i) for i in range(p.n)] for k in range(4)]

    def evaluate(self, raw):
        p = self.p
        n = p.n
        idx = [[0] * n for _ in range(4)]
        for i in range(n):
            r = [raw[k][i][0] for k in range(4)]
            e = [raw[k][i][1] for k in range(4)]
            miss = [(not p.pres[k]) or p.missing[k][i] for k in range(4)]
            f = zepsim.residue_index(r, miss, e)
            for k in range(4):
                idx[k][i] = f[k]
        if n:
            for k in range(4):
                idx[k][0] = idx[k][n - 1] = 0
        st = p.structures(idx)
        cons = p.consensus(st)
        cons_ok = sum(1 for i, t in self.truth if cons[i] == t) if self.cons_shown else 0
        nuc_ok = 0
        for k in range(4):
            if p.pres[k]:
                s = st[k]
                nuc_ok += sum(1 for i, t in self.truth if s[i] == t)
        return cons_ok, nuc_ok


def with_row(tables, literature, k, code, value, what):
    """A copy of tables (4 lists of (c, h)) with one change: what 'c' sets the center of one code,
    'h' the half width of every code of nucleus k, 's' every center of nucleus k to its literature
    value plus `value` (glycine's CB row never changes)."""
    t = [list(row) for row in tables]
    for j, cd in enumerate(CODES):
        if NUCLEI[k] == "CB" and cd == "G":
            continue
        c, h = t[k][j]
        if what == "c" and j == code:
            t[k][j] = (value, h)
        elif what == "h":
            t[k][j] = (c, value)
        elif what == "s":
            t[k][j] = (round(literature[k][j][0] + value, 2), h)
    return t


def fit(cases, literature, log, per_kind):
    tables = [list(row) for row in literature]
    for c in cases:
        c.raw = c.compute_raw(tables)
        c.score = c.evaluate(c.raw)

    def total():
        return tuple(map(sum, zip(*(c.score for c in cases))))

    params = []
    for k, nn in enumerate(NUCLEI):
        params.append((k, None, "h"))
    if per_kind:
        for k, nn in enumerate(NUCLEI):
            for cd in STD:
                if nn == "CB" and cd == "G":
                    continue
                params.append((k, CODES.index(cd), "c"))
    else:
        for k, nn in enumerate(NUCLEI):
            params.append((k, None, "s"))
    shift = [0.0] * 4

    for sweep in range(MAX_SWEEPS):
        changed = 0
        for k, code, what in params:
            nn = NUCLEI[k]
            if what == "h":
                lit = literature[k][0][1]
                cands = HW_GRID[nn]
                cur = tables[k][0][1]
                affected = cases
            elif what == "s":
                lit = 0.0
                step, r = SHIFT_GRID[nn]
                cands = [round(j * step, 2) for j in range(-r, r + 1)]
                cur = shift[k]
                affected = cases
            else:
                lit = literature[k][code][0]
                step, r = CENTER_GRID[nn]
                cands = [round(lit + j * step, 2) for j in range(-r, r + 1)]
                cur = tables[k][code][0]
                affected = [c for c in cases if code in c.pos_of and c.p.pres[k]]
            base = total()
            best = (base, -abs(cur - lit), -cur)
            best_v, best_data = cur, None
            for v in cands:
                if v == cur:
                    continue
                t = with_row(tables, literature, k, code, v, what)
                delta = [0, 0]
                data = []
                for c in affected:
                    if what != "c":
                        raw_k = [c.p.raw(k, t, i) for i in range(c.p.n)]
                        same = raw_k == c.raw[k]
                    else:
                        raw_k = list(c.raw[k])
                        for i in c.pos_of[code]:
                            raw_k[i] = c.p.raw(k, t, i)
                        same = raw_k == c.raw[k]
                    if same:
                        continue
                    raw = list(c.raw)
                    raw[k] = raw_k
                    s = c.evaluate(raw)
                    delta[0] += s[0] - c.score[0]
                    delta[1] += s[1] - c.score[1]
                    data.append((c, raw, s))
                key = ((base[0] + delta[0], base[1] + delta[1]), -abs(v - lit), -v)
                if key > best:
                    best, best_v, best_data = key, v, data
            if best_v != cur:
                changed += 1
                tables = with_row(tables, literature, k, code, best_v, what)
                if what == "s":
                    shift[k] = best_v
                for c, raw, s in best_data:
                    c.raw, c.score = raw, s
        log("  sweep %d: %d parameters changed, consensus correct %d, per-nucleus correct %d"
            % (sweep + 1, changed, *total()))
        if not changed:
            break
    return tables


def main():
    ap = argparse.ArgumentParser(description="Fit ZEP's library tables to the benchmark proteins.")
    ap.add_argument("--build", default=os.path.join(common.REPO, "build-accuracy"),
                    help="build directory holding src/star2zep/star2zep")
    ap.add_argument("--reref", action="store_true", help="convert the entries with star2zep --reref")
    ap.add_argument("--per-kind", action="store_true",
                    help="fit every residue kind's center separately (83 values; overfits, see lib/zep/README.md)")
    args = ap.parse_args()
    star2zep = os.path.join(args.build, "src", "star2zep", "star2zep")
    ddir = common.data_dir()
    prots = common.proteins(ddir)
    fold_of = common.folds(prots)
    lit_dir = os.path.join(common.REPO, "lib", "literature", "zep")
    lit_lib = zepsim.read_library(lit_dir)
    headings = zepsim.read_headings(lit_dir)
    literature = zepsim.tables_by_code(lit_lib)

    cases = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, _ in prots:
            data = os.path.join(tmp, name + ".txt")
            common.convert(star2zep, os.path.join(ddir, "proteins", name, "entry.str"), data, args.reref)
            prot = zepsim.Protein(*zepsim.read_data(data))
            dssp = common.read_dssp(os.path.join(ddir, "proteins", name, "dssp.txt"))
            cases.append(Case(name, prot, dssp))

    def log(msg):
        print(msg, flush=True)

    def save(tables, libdir):
        os.makedirs(libdir, exist_ok=True)
        lib = {nn: {cd: tables[k][j] for j, cd in enumerate(CODES)} for k, nn in enumerate(NUCLEI)}
        zepsim.write_library(libdir, lib, headings)

    t0 = time.time()
    for fold in range(common.NFOLDS):
        train = [c for c in cases if fold_of[c.name] != fold]
        log("fold %d: fitting on %d proteins (%d held out)" % (fold, len(train), len(cases) - len(train)))
        tables = fit(train, literature, log, args.per_kind)
        save(tables, os.path.join(common.REPO, "bench", "accuracy", "folds", "fold-%d" % fold, "zep"))
    log("all proteins: fitting on %d proteins" % len(cases))
    tables = fit(cases, literature, log, args.per_kind)
    save(tables, os.path.join(common.REPO, "lib", "zep"))
    log("done in %.0f s" % (time.time() - t0))


if __name__ == "__main__":
    main()
