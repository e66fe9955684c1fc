#!/usr/bin/env python3
"""Fit ZEP's library tables (band centers and half widths) to the structures of the benchmark proteins.

    accuracy/calibrate.py [--build DIR] [--reref]
    accuracy/calibrate.py --cv [--model NAME] [--kinds-penalty P [--kinds-min N]] [--build DIR]

Converts every benchmark entry with star2zep (DIR/bin/star2zep, default <repo>/build-accuracy),
then fits, starting from the literature tables in lib/literature/zep/:

- once per cross-validation fold, on the proteins of the other four folds, writing
  accuracy/folds/fold-K/zep/zep.{ha,ca,co,cb} (the benchmark scores each fold's tables on the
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

--cv writes nothing: it fits a table model on each four folds, scores the consensus on the fifth and
prints the pooled cross-validated consensus Q3 (the same folds and residues as the benchmark). It
compares other table models with the shipped one (results in doc/accuracy.md, "Other table models
tried"; none did better, so the shipped tables use the default above):
--model shift is the default fit above (8 values); --model ss-d2d, ss-d2d+bamorc take per-kind centers
from database statistics of folded proteins (center = w * helix mean + (1 - w) * strand mean + d, from
<repo>/../shared/reference/sources/d2d_ss_means.csv, for CA and CB averaged with bamorc_refdb_ss_stats.csv;
or $ZEP_REFERENCE_SOURCES) and fit w, d and one half width per nucleus (12 values); the suffix -w50
fixes w at 0.5 (8 values); -hwscale scales each kind's half width by (its helix-strand spread / the
mean spread) ** g with g fitted per nucleus (16 values). --kinds-penalty P adds a regularised per-kind
step after the fit: centers of kinds with at least --kinds-min training residues may move up to three
grid steps when each step gains more than P correct consensus letters.

The scoring inside the fit uses zepsim.py, ZEP's analysis re-written in Python and checked letter for
letter against the zep binary (accuracy/check_sim.py). Takes about 2 minutes on one core
(--per-kind: about 40 minutes).
"""

import argparse
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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


def score_change(cases, k, raw_of):
    """Rescore the cases whose nucleus-k indices change to raw_of(case).

    Returns the change of the (consensus, per-nucleus) correct counts and,
    for each changed case, (case, new raw indices, new score) to adopt."""
    delta = [0, 0]
    data = []
    for c in cases:
        raw_k = raw_of(c)
        if raw_k == c.raw[k]:
            continue
        raw = list(c.raw)
        raw[k] = raw_k
        s = c.evaluate(raw)
        delta[0] += s[0] - c.score[0]
        delta[1] += s[1] - c.score[1]
        data.append((c, raw, s))
    return delta, data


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
                if what != "c":
                    def raw_of(c):
                        return [c.p.raw(k, t, i) for i in range(c.p.n)]
                else:
                    def raw_of(c):
                        raw_k = list(c.raw[k])
                        for i in c.pos_of[code]:
                            raw_k[i] = c.p.raw(k, t, i)
                        return raw_k
                delta, data = score_change(affected, k, raw_of)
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


# ---------------------------------------------------------------------------------------------------
# Table models with few global parameters per nucleus (--model); each is fitted by fit_model.

SOURCES = os.path.join(common.REPO, "..", "shared", "reference", "sources")
STAT_COLS = {"HA": "HA", "CA": "CA", "CO": "C", "CB": "CB"}


def read_ss_means(path):
    """{nucleus: {code: (helix mean, strand mean)}} from a per-structure statistics file (rows with a
    missing helix or strand mean are left out)."""
    out = {nn: {} for nn in NUCLEI}
    with open(path) as f:
        lines = [ln for ln in f if not ln.startswith("#")]
    head = lines[0].strip().split(",")
    for ln in lines[1:]:
        row = dict(zip(head, ln.strip().split(",")))
        for nn in NUCLEI:
            h = row.get(STAT_COLS[nn] + "_helix", "")
            s = row.get(STAT_COLS[nn] + "_strand", "")
            if h not in ("", "nan") and s not in ("", "nan"):
                out[nn][row["aa"]] = (float(h), float(s))
    return out


def ss_source(name):
    """Helix and strand means per kind: 'd2d' (all four nuclei), or 'd2d+bamorc' (CA and CB: the mean
    of the two databases' values; HA and CO: d2d only)."""
    base = os.environ.get("ZEP_REFERENCE_SOURCES") or SOURCES
    d2d = read_ss_means(os.path.join(base, "d2d_ss_means.csv"))
    if name == "d2d":
        return d2d
    bam = read_ss_means(os.path.join(base, "bamorc_refdb_ss_stats.csv"))
    out = {}
    for nn in NUCLEI:
        out[nn] = {}
        for cd, (h, s) in d2d[nn].items():
            if cd in bam[nn]:
                hb, sb = bam[nn][cd]
                out[nn][cd] = ((h + hb) / 2, (s + sb) / 2)
            else:
                out[nn][cd] = (h, s)
    return out


class ShiftModel:
    """The literature centers plus one shift per nucleus, one half width per nucleus (8 values)."""

    name = "shift"

    def __init__(self, literature):
        self.lit = literature
        self.params = [(k, "h", HW_GRID[nn], literature[k][0][1]) for k, nn in enumerate(NUCLEI)]
        for k, nn in enumerate(NUCLEI):
            step, r = SHIFT_GRID[nn]
            self.params.append((k, "s", [round(j * step, 2) for j in range(-r, r + 1)], 0.0))

    def table(self, k, pv):
        out = []
        for j, cd in enumerate(CODES):
            if NUCLEI[k] == "CB" and cd == "G":
                out.append(self.lit[k][j])
            else:
                out.append((round(self.lit[k][j][0] + pv["s"], 2), pv["h"]))
        return out


W_GRID = [round(0.05 * j, 2) for j in range(0, 21)]
G_GRID = [0.0, 0.25, 0.5, 0.75, 1.0]


class SSModel:
    """Per-kind centers from database statistics of folded proteins: center = w * helix mean +
    (1 - w) * strand mean + d, with w and d per nucleus; half width hw * (spread / mean spread) ** g,
    spread = |helix mean - strand mean| of the kind (g = 0: one half width per nucleus). Kinds without
    statistics (glycine HA) take the literature center plus the mean offset of the other kinds; O takes
    the mean of the 20 standard centers, as in the literature tables; glycine's CB row stays 0.00 /
    999.00. Fitted: w, d, hw per nucleus (12 values), and g with scale_hw (16 values)."""

    def __init__(self, literature, source, scale_hw, fixed_w=None):
        self.lit = literature
        self.ss = ss_source(source)
        self.name = ("ss-" + source + ("-hwscale" if scale_hw else "")
                     + ("-w%02d" % round(100 * fixed_w) if fixed_w is not None else ""))
        self.scale_hw = scale_hw
        self.params = [(k, "h", HW_GRID[nn], literature[k][0][1]) for k, nn in enumerate(NUCLEI)]
        if scale_hw:
            self.params += [(k, "g", G_GRID, 0.0) for k in range(4)]
        if fixed_w is None:
            self.params += [(k, "w", W_GRID, 0.5) for k in range(4)]
        else:
            self.params += [(k, "w", [fixed_w], fixed_w) for k in range(4)]
        for k, nn in enumerate(NUCLEI):
            step, r = SHIFT_GRID[nn]
            self.params.append((k, "d", [round(j * step, 2) for j in range(-r, r + 1)], 0.0))
        self.mean_spread = []
        for nn in NUCLEI:
            sp = [abs(h - s) for cd, (h, s) in self.ss[nn].items() if cd in STD]
            self.mean_spread.append(sum(sp) / len(sp))

    def table(self, k, pv):
        nn = NUCLEI[k]
        w, d, hw = pv["w"], pv["d"], pv["h"]
        g = pv.get("g", 0.0)
        cen, half = {}, {}
        for cd, (h, s) in self.ss[nn].items():
            cen[cd] = w * h + (1 - w) * s + d
            half[cd] = hw * (abs(h - s) / self.mean_spread[k]) ** g if g else hw
        std = [cd for cd in STD if cd in cen]
        off = sum(cen[cd] - self.lit[k][CODES.index(cd)][0] for cd in std) / len(std)
        for cd in STD + "B":
            if cd not in cen and not (nn == "CB" and cd == "G"):
                cen[cd] = self.lit[k][CODES.index(cd)][0] + off
                half[cd] = hw
        cen["O"] = sum(cen[cd] for cd in STD if cd in cen) / len([cd for cd in STD if cd in cen])
        half["O"] = hw
        out = []
        for j, cd in enumerate(CODES):
            if nn == "CB" and cd == "G":
                out.append(self.lit[k][j])
            else:
                out.append((round(cen[cd], 2), round(half[cd], 2)))
        return out


def make_model(name, literature):
    if name == "shift":
        return ShiftModel(literature)
    m = re.fullmatch(r"ss-(d2d|d2d\+bamorc)(-hwscale)?(-w(\d\d))?", name)
    if m:
        return SSModel(literature, m.group(1), bool(m.group(2)),
                       int(m.group(4)) / 100.0 if m.group(4) else None)
    sys.exit("calibrate: unknown model %s" % name)


def fit_model(cases, model, log):
    """Coordinate descent over the model's parameter grids (same rules as fit(): maximise consensus
    correct, then per-nucleus correct, then the smaller distance from the start value, then the
    smaller value). Returns (tables, parameter values per nucleus)."""
    pv = [{} for _ in range(4)]
    for k, name, grid, init in model.params:
        pv[k][name] = init
    tables = [model.table(k, pv[k]) for k in range(4)]
    for c in cases:
        c.raw = c.compute_raw(tables)
        c.score = c.evaluate(c.raw)

    def total():
        return tuple(map(sum, zip(*(c.score for c in cases))))

    for sweep in range(MAX_SWEEPS):
        changed = 0
        for k, name, grid, init in model.params:
            cur = pv[k][name]
            base = total()
            best = (base, -abs(cur - init), -cur)
            best_v, best_data, best_t = cur, None, None
            for v in grid:
                if v == cur:
                    continue
                q = dict(pv[k])
                q[name] = v
                tk = model.table(k, q)
                t = list(tables)
                t[k] = tk
                delta, data = [0, 0], []
                if tk != tables[k]:
                    delta, data = score_change(
                        cases, k, lambda c: [c.p.raw(k, t, i) for i in range(c.p.n)])
                key = ((base[0] + delta[0], base[1] + delta[1]), -abs(v - init), -v)
                if key > best:
                    best, best_v, best_data, best_t = key, v, data, tk
            if best_v != cur:
                changed += 1
                pv[k][name] = best_v
                tables[k] = best_t
                for c, raw, s in best_data:
                    c.raw, c.score = raw, s
        log("  sweep %d: %d parameters changed, consensus correct %d, per-nucleus correct %d"
            % (sweep + 1, changed, *total()))
        if not changed:
            break
    return tables, pv


KIND_GRID = {"HA": 0.05, "CA": 0.20, "CO": 0.20, "CB": 0.20}


def fit_kinds(cases, tables, penalty, min_count, log, reach=3):
    """Regularised per-kind step after fit_model: one sweep over the standard kinds with at least
    min_count training residues carrying a shift of the nucleus; each such kind's center may move by
    up to `reach` grid steps (HA 0.05 ppm, carbons 0.20 ppm) from the fitted value, and a move of j
    steps must gain more than penalty * |j| correct consensus letters. Expects the cases' raw indices
    and scores to be those of `tables`."""
    tables = [list(t) for t in tables]
    moved = 0
    for k, nn in enumerate(NUCLEI):
        for cd in STD:
            if nn == "CB" and cd == "G":
                continue
            j0 = CODES.index(cd)
            cnt = sum(1 for c in cases if c.p.pres[k] for i in c.pos_of.get(j0, ())
                      if not c.p.missing[k][i])
            if cnt < min_count:
                continue
            c0, h0 = tables[k][j0]
            affected = [c for c in cases if j0 in c.pos_of and c.p.pres[k]]
            best, best_j, best_data = (0.0, 0, 0), 0, None
            for j in range(-reach, reach + 1):
                if j == 0:
                    continue
                t = list(tables)
                t[k] = list(tables[k])
                t[k][j0] = (round(c0 + j * KIND_GRID[nn], 2), h0)
                delta = [0, 0]
                data = []
                for c in affected:
                    raw_k = list(c.raw[k])
                    for i in c.pos_of[j0]:
                        raw_k[i] = c.p.raw(k, t, i)
                    if raw_k == c.raw[k]:
                        continue
                    raw = list(c.raw)
                    raw[k] = raw_k
                    sc = c.evaluate(raw)
                    delta[0] += sc[0] - c.score[0]
                    delta[1] += sc[1] - c.score[1]
                    data.append((c, raw, sc))
                key = (delta[0] - penalty * abs(j), delta[1], -abs(j))
                if delta[0] > penalty * abs(j) and key > best:
                    best, best_j, best_data = key, j, data
            if best_j:
                moved += 1
                tables[k][j0] = (round(c0 + best_j * KIND_GRID[nn], 2), h0)
                for c, raw, sc in best_data:
                    c.raw, c.score = raw, sc
    log("  per-kind step (penalty %g, at least %d residues): %d centers moved" % (penalty, min_count, moved))
    return tables


def consensus_q3(cases, tables):
    """(correct, scored) consensus letters of cases under tables."""
    ok = n = 0
    for c in cases:
        if not c.cons_shown:
            continue
        raw = c.compute_raw(tables)
        ok += c.evaluate(raw)[0]
        n += len(c.truth)
    return ok, n


def main():
    ap = argparse.ArgumentParser(description="Fit ZEP's library tables to the benchmark proteins.")
    ap.add_argument("--build", default=os.path.join(common.REPO, "build-accuracy"),
                    help="build directory holding bin/star2zep")
    ap.add_argument("--reref", action="store_true", help="convert the entries with star2zep --reref")
    ap.add_argument("--per-kind", action="store_true",
                    help="fit every residue kind's center separately (83 values; overfits, see lib/zep/README.md)")
    ap.add_argument("--model", default="shift",
                    help="table model: shift (default), ss-d2d, ss-d2d+bamorc, ss-d2d-hwscale, "
                    "ss-d2d+bamorc-hwscale (see make_model)")
    ap.add_argument("--cv", action="store_true",
                    help="only print the cross-validated consensus Q3 of the model; write no tables")
    ap.add_argument("--kinds-penalty", type=float, default=None,
                    help="after the model fit, move the centers of frequent kinds when the gain in correct "
                    "consensus letters exceeds this many per grid step (see fit_kinds)")
    ap.add_argument("--kinds-min", type=int, default=150,
                    help="with --kinds-penalty: fewest training residues of a kind to move its center")
    args = ap.parse_args()
    star2zep = os.path.join(args.build, "bin", "star2zep")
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
    if args.cv:
        model = make_model(args.model, literature)
        ok = n = tok = tn = 0
        for fold in range(common.NFOLDS):
            train = [c for c in cases if fold_of[c.name] != fold]
            test = [c for c in cases if fold_of[c.name] == fold]
            tables, pv = fit_model(train, model, log)
            if args.kinds_penalty is not None:
                tables = fit_kinds(train, tables, args.kinds_penalty, args.kinds_min, log)
            a, b = consensus_q3(test, tables)
            ta, tb = consensus_q3(train, tables)
            ok, n, tok, tn = ok + a, n + b, tok + ta, tn + tb
            label = model.name + ("" if args.kinds_penalty is None else "+kinds-p%g" % args.kinds_penalty)
            log("fold %d: %s held-out %.1f%% (%d/%d), training %.1f%%; %s"
                % (fold, label, 100.0 * a / b, a, b, 100.0 * ta / tb,
                   " ".join("%s:%s" % (NUCLEI[k], ",".join("%s=%g" % kv for kv in sorted(pv[k].items())))
                            for k in range(4))))
        log("%s: cross-validated consensus Q3 %.2f%% (%d/%d); training Q3 (pooled over the folds' fits) "
            "%.2f%%; %.0f s"
            % (label, 100.0 * ok / n, ok, n, 100.0 * tok / tn, time.time() - t0))
        return
    for fold in range(common.NFOLDS):
        train = [c for c in cases if fold_of[c.name] != fold]
        log("fold %d: fitting on %d proteins (%d held out)" % (fold, len(train), len(cases) - len(train)))
        tables = fit(train, literature, log, args.per_kind)
        save(tables, os.path.join(common.REPO, "accuracy", "folds", "fold-%d" % fold, "zep"))
    log("all proteins: fitting on %d proteins" % len(cases))
    tables = fit(cases, literature, log, args.per_kind)
    save(tables, os.path.join(common.REPO, "lib", "zep"))
    log("done in %.0f s" % (time.time() - t0))


if __name__ == "__main__":
    main()
