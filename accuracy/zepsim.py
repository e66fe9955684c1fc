"""ZEP's analysis (shift index, structure per nucleus, consensus) in plain Python.

Used by the table fitter (calibrate.py), which needs many thousands of evaluations; the benchmark itself
always runs the real zep binary. `check_sim.py` compares this module with the binary on every protein
of the benchmark set, letter for letter.

Structure codes as in ZEP: 0 strand (B), 1 helix (H), 2 coil (C).
"""

NUCLEI = ("HA", "CA", "CO", "CB")
CODES = "ACDEFGHIKLMNPQRSTVWYBO"
BETA, HELIX, COIL = 0, 1, 2
LETTER = "BHC"


# ---------------------------------------------------------------------------------------------------
# files

def read_table(path):
    """A reference table file: {code: (center, half width)} (heading line skipped)."""
    rows = {}
    with open(path) as f:
        lines = f.read().split("\n")
    for line in lines[1:]:
        tok = line.split()
        if len(tok) >= 3:
            rows[tok[0][0]] = (float(tok[1]), float(tok[2]))
    return rows


def read_library(libdir):
    """The four tables of a library directory (the one holding zep.ha ...): {nucleus: {code: (c, h)}}."""
    return {n: read_table("%s/zep.%s" % (libdir, n.lower())) for n in NUCLEI}


def write_library(libdir, tables, headings):
    for n in NUCLEI:
        with open("%s/zep.%s" % (libdir, n.lower()), "w") as f:
            f.write(headings[n] + "\n")
            for code in CODES:
                c, h = tables[n][code]
                f.write("%s  %8.2f  %6.2f\n" % (code, c, h))


def read_headings(libdir):
    out = {}
    for n in NUCLEI:
        with open("%s/zep.%s" % (libdir, n.lower())) as f:
            out[n] = f.readline().rstrip("\n")
    return out


def read_data(path):
    """A shift data file as star2zep writes it (one record per line after the '#' header line).

    Returns (present, residues): present maps nucleus -> bool; residues is a list of
    (resnum, name, code, {nucleus: shift}) with 0.0 for a missing shift."""
    present = {n: False for n in NUCLEI}
    residues = []
    cols = None
    with open(path) as f:
        for line in f:
            tok = line.split()
            if not tok:
                continue
            if cols is None:
                if tok[0] == "#":
                    cols = tok[2:]
                    for c in cols:
                        if c in present:
                            present[c] = True
                continue
            num, name = int(tok[0]), tok[1]
            vals = [float(x) for x in tok[2:2 + len(cols)]]
            sh = {n: 0.0 for n in NUCLEI}
            for c, v in zip(cols, vals):
                if c in sh:
                    sh[c] = v
            residues.append((num, name, CODES.index(name[0]), sh))
    return present, residues


def read_report(path):
    """A ZEP report: list of (resnum, name, {column: letter or None}) for HA CA CO CB Consensus."""
    out = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            tok = line.split()
            num, name, rest = int(tok[0]), tok[1], tok[2:]
            cols = {}
            k = 0
            for col in NUCLEI + ("Consensus",):
                if rest[k] == "NA":
                    cols[col] = None
                    k += 1
                else:
                    cols[col] = rest[k + 1]
                    k += 2
            out.append((num, name, cols))
    return out


# ---------------------------------------------------------------------------------------------------
# analysis

def raw_index(shift, band):
    """Index of one present shift: (index, on_edge)."""
    c, h = band
    lo, hi = c - h, c + h
    if shift < lo:
        return -1, False
    if shift > hi:
        return 1, False
    return 0, (shift == lo or shift == hi)


def residue_index(raw, missing, edge):
    """Final index of one residue from its raw indices, missing flags and on-edge flags
    (both indexed HA, CA, CO, CB)."""
    ha, ca, co, cb = raw
    # fill missing shifts
    m = missing
    if m[0]:
        ha = -co if m[1] else -ca
    if m[1]:
        ca = -ha if m[2] else co
    if m[2]:
        co = -ha if m[1] else ca
    if m[3]:
        cb = -ca if m[0] else ha
    # fill shifts on a band edge
    e = edge
    if e[0]:
        ha = -co if e[1] else -ca
    if e[1]:
        ca = -ha if e[2] else co
    if e[2]:
        co = -ha if e[1] else ca
    if e[3]:
        cb = -co if e[0] else ha
    return ha, ca, co, cb


def get_struc(index, struc, sought, code):
    """One run of ZEP's run finder on one nucleus, in place on struc."""
    n = len(index)
    # Nothing can be marked without three like indices in a row or the bridge pattern s s 0 s s; then
    # the isolated-residue pass only repeats what the previous call on this table did (it reads only
    # the indices), so the whole call can be skipped.
    key = "".join("mzp"[x + 1] for x in index)
    t = "mzp"[sought + 1]
    if t * 3 not in key and (t * 2 + "z" + t * 2) not in key:
        return

    def wsum(step, w):
        s = 0
        for j in (0, 1, 2):
            q = w + j * step
            if 0 <= q < n:
                s += index[q]
        return s

    def wall(step, w):
        for j in (0, 1, 2):
            q = w + j * step
            if 0 <= q < n and index[q] != sought:
                return False
        return True

    def edge_of(step, w):
        for j in (2, 1):
            q = w + j * step
            if 0 <= q < n and index[q] == sought:
                return q
        return w

    for step, start in ((1, 0), (-1, n - 1)):
        end = n if step == 1 else 0
        p = start
        while end > step * p:
            if index[p] == sought and wall(step, p):
                w = p
                while True:
                    w += step
                    if sought * wsum(step, w) <= 1:
                        break
                e = edge_of(step, w)
                if code == HELIX and abs(e - p) + 1 <= 3:
                    p = w
                else:
                    q = p
                    while (q <= e) if step > 0 else (q >= e):
                        struc[q] = code
                        q += step
                    p = e + step
            p += step
    if n > 5:
        for i in range(0, n - 5):
            if (index[i] == sought and index[i + 1] == sought and index[i + 2] == 0
                    and index[i + 3] == sought and index[i + 4] == sought):
                if COIL in struc[i:i + 5]:
                    for j in range(5):
                        struc[i + j] = code
    if n > 2:
        for j in range(0, n - 2):
            if index[j] == 0 and index[j + 2] == 0 and index[j + 1] != 0:
                struc[j + 1] = COIL


class Protein:
    """One data file, ready for repeated analysis with different tables."""

    def __init__(self, present, residues):
        self.present = present
        self.pres = [present[nn] for nn in NUCLEI]
        self.n = len(residues)
        self.resnum = [r[0] for r in residues]
        self.code = [r[2] for r in residues]
        # per nucleus: shifts (0.0 missing); missing flag as ZEP sees it
        self.shift = [[r[3][nn] for r in residues] for nn in NUCLEI]
        self.missing = [[s == 0.0 for s in col] for col in self.shift]
        self.npresent = sum(self.pres)

    def raw(self, k, tables, i):
        """(index, edge) of nucleus k at residue i."""
        if not self.pres[k]:
            return 0, True  # absent nucleus: index 0, counts as on an edge (onLine stays 0)
        s = self.shift[k][i]
        if s == 0.0:
            return 0, False
        return raw_index(s, tables[k][self.code[i]])

    def indices(self, tables):
        """Final index per nucleus (4 lists). tables: list of 4 dicts code index -> (c, h)."""
        n = self.n
        out = [[0] * n for _ in range(4)]
        for i in range(n):
            raw = [0, 0, 0, 0]
            edge = [False] * 4
            for k in range(4):
                raw[k], edge[k] = self.raw(k, tables, i)
            miss = [self.pres[k] and self.missing[k][i] for k in range(4)]
            # an absent nucleus is also "missing" (shift 0.0) for the missing-fill
            for k in range(4):
                if not self.pres[k]:
                    miss[k] = True
            r = residue_index(raw, miss, edge)
            for k in range(4):
                out[k][i] = r[k]
        if n >= 1:
            for k in range(4):
                out[k][0] = 0
                out[k][n - 1] = 0
        return out

    def structures(self, idx):
        """Structure per nucleus (4 lists, coil for an absent nucleus) from final indices."""
        n = self.n
        res = []
        calls = ((1, BETA, -1, HELIX), (1, HELIX, -1, BETA), (1, HELIX, -1, BETA), (1, BETA, None, None))
        for k in range(4):
            st = [COIL] * n
            if self.pres[k]:
                s1, c1, s2, c2 = calls[k]
                get_struc(idx[k], st, s1, c1)
                if s2 is not None:
                    get_struc(idx[k], st, s2, c2)
            res.append(st)
        return res

    def consensus(self, strucs):
        ha, ca, co, cb = strucs
        cbp = self.pres[3]
        out = [COIL] * self.n
        for i in range(self.n):
            if co[i] == HELIX:
                v = COIL if cb[i] == BETA else HELIX
            elif cbp:
                v = cb[i]
            else:
                v = co[i]
            h, a = ha[i], ca[i]
            if h == a or v == h:
                out[i] = h
            elif v == a:
                out[i] = a
            else:
                out[i] = COIL
        return out

    def analyse(self, tables):
        """Letters per column as the report shows them: {column: list of 'H'/'B'/'C' or None}."""
        idx = self.indices(tables)
        st = self.structures(idx)
        cons = self.consensus(st)
        out = {}
        for k, nn in enumerate(NUCLEI):
            out[nn] = [LETTER[x] for x in st[k]] if self.pres[k] else None
        out["Consensus"] = [LETTER[x] for x in cons] if self.npresent > 2 else None
        return out


def tables_by_code(lib):
    """{nucleus: {letter: (c, h)}} -> list of 4 lists indexed by code number."""
    return [[lib[nn][c] for c in CODES] for nn in NUCLEI]
