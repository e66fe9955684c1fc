#!/usr/bin/env python3
"""Random but plausible ZEP inputs, reproducible from a seed.

make_case(seed, lib_tables) returns a Case: a shift data file (bytes), an
optional set of library tables (file name -> bytes; None means "use the real
library"), the -f flag, and the file names to type on the command line.

Most cases are runs that end with a report: 0 to 4 of HA/CA/CO/CB in any
order, extra columns, preambles, 1 to 999 residues with helix-, strand- and
coil-like stretches, values near, far from and exactly on the band edges,
missing values (0.0 in many spellings; a glycine's CB mostly) and the number
forms scanf accepts. Some generated libraries have no glycine row in the CB
table. A few cases end in an error (bad amino-acid code, bad data line, too
many residues, a bad table row, a NUL byte).

Run as a script to write one case into a directory:
    gen_inputs.py SEED OUTDIR [--lib DIR]
"""

import argparse
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zep_oracle  # noqa: E402

VALID = "ACDEFGHIKLMNPQRSTVWYBO"
NUCLEI = ("HA", "CA", "CO", "CB")
TABLE_FILE = {"HA": "zep.ha", "CA": "zep.ca", "CO": "zep.co", "CB": "zep.cb"}
# sign of the index a helix shows in each nucleus
HELIX_SIGN = {"HA": -1, "CA": 1, "CO": 1, "CB": -1}
THREE = ["Ala", "Cys", "Asp", "Glu", "Phe", "Gly", "His", "Ile", "Lys", "Leu",
         "Met", "Asn", "Pro", "Gln", "Arg", "Ser", "Thr", "Val", "Trp", "Tyr"]
LONGER = ["Cys_ox", "Hyp", "Orn", "Bcys", "GLY", "ALA", "SER", "LEU", "Mse",
          "Nle", "Sep", "Tpo", "Ptr", "Kcx"]
EXTRA_COLS = ["N", "HN", "HB", "H", "NH", "C", "HA2", "HA3", "CG", "N15",
              "ppm_N", "CA_err", "co", "Ha", "CB2"]
BAD_CODES = ["X", "Z", "J", "U", "x", "gly", "a", "?", "*", "-", "Unk"]
TYPICAL = {"HA": (3.6, 5.2), "CA": (42.0, 64.0), "CO": (170.0, 179.0),
           "CB": (16.0, 70.0)}
WORDS = ["protein", "shift", "data", "sample", "ppm", "25C", "pH", "7.0",
         "assigned", "by", "hand", "lorem", "ipsum", "%", "##", "#x",
         "residue", "value", "nucleus", "ref", "DSS", "HA", "CA", "1", "-3"]


class Case:
    def __init__(self):
        self.data = b""
        self.lib = None          # None or {file name: bytes}
        self.filtered = False
        self.in_name = "data.txt"
        self.out_name = "report.txt"
        self.extra_args = []
        self.flag_pos = 0
        self.kind = "ok"         # what the case aims at
        self.notes = []          # the unusual features used
        self.flags = set()       # families of value spellings allowed


def parse_lib(libdir):
    """The bands as ZEP loads them from libdir."""
    bands = {}
    for n in NUCLEI:
        with open(os.path.join(libdir, TABLE_FILE[n]), "rb") as f:
            bands[n] = zep_oracle.read_table(f.read(), [(0.0, 0.0)] * 22)[0]
    return bands


# ---------------------------------------------------------------- tables

def make_table(rng, nuc, notes, flags):
    lo, hi = TYPICAL[nuc]
    nl = b"\r\n" if rng.random() < 0.1 else b"\n"
    heading_kind = rng.random()
    if heading_kind < 0.6:
        heading = rng.choice([b"reference_band code center halfwidth",
                              b"%s table: letter center width" % nuc.encode(),
                              b"# letter center half-width",
                              b"Table of bands"])
    elif heading_kind < 0.75:
        heading = rng.choice([b"Band", b"REF", b"#"])   # one token
        notes.append("one-token table heading")
    elif heading_kind < 0.75 + (0.0 if "glibc" in flags else 0.25):
        heading = rng.choice([b"Table 1 2", b"ref 3.5 x", b"values 1e2 2e3"])
        notes.append("table heading with numbers")
    else:
        # glibc: a failed "nan"/"inf" match swallows the mismatching byte,
        # here the newline
        heading = rng.choice([b"given in", b"width n", b"bands na",
                              b"values i"])
        notes.append("glibc: heading ends in n/i prefix")
    lines = [heading]
    if rng.random() < 0.15:
        lines += rng.choice([[b""], [b"", b"   "], [b"note: values are ppm"],
                             [b"letter center"]])
    codes = list(VALID)
    rng.shuffle(codes)
    rows = []
    for code in codes:
        if rng.random() < 0.05:
            continue
        center = rng.uniform(lo, hi)
        hw = rng.choice([0.05, 0.1, 0.2, 0.25, 0.5, 0.55, 0.8, 0.95, 1.0,
                         rng.uniform(0.0, 1.5)])
        if rng.random() < 0.03:
            hw = 0.0
        if rng.random() < 0.01:
            hw = -hw
        dec = rng.choice([2, 2, 2, 3, 1])
        tok = code
        if rng.random() < 0.08:
            tok = rng.choice([t for t in THREE + LONGER if t[0] == code] or
                             [code])
        sep = rng.choice([b" ", b"   ", b"\t"])
        rows.append(tok.encode() + sep + b"%.*f" % (dec, center) + sep +
                    b"%.*f" % (dec, hw))
        if rng.random() < 0.04:
            rows.append(code.encode() + b" %.2f %.2f" %
                        (rng.uniform(lo, hi), rng.uniform(0.1, 1.0)))
            notes.append("repeated table row")
    lines += rows
    end = rng.random()
    if end < 0.1:
        lines.append(b"End")
    elif end < 0.15:
        lines.append(rng.choice(VALID).encode() + b" %.2f" % rng.uniform(lo, hi))
        notes.append("table ends with a half row")
    elif end < 0.18:
        lines.append(rng.choice(VALID).encode() + b" 1.0 x")
    if rng.random() < 0.1:
        notes.append("table without newline at the end")
        return nl.join(lines)
    return nl.join(lines) + nl


# ---------------------------------------------------------------- values

ZERO_FORMS = [b"0.0", b"0", b"0.00", b"0.000", b"-0.0", b"0e0", b"0.0e+00",
              b"+0", b"00.0", b"0x0p0", b".0"]
GLIBC_FORMS = ["1e", "1e+", "0x1p", "5."]


def fmt_value(rng, v, notes, flags):
    r = rng.random()
    if "forms" not in flags:
        r *= 0.82
    if r < 0.55:
        return b"%.2f" % v
    if r < 0.75:
        return b"%.3f" % v
    if r < 0.82:
        return b"%.1f" % v
    if r < 0.86:
        return repr(v).encode()
    if r < 0.88:
        notes.append("exponent form")
        return b"%e" % v
    if r < 0.90:
        notes.append("exponent form")
        return (b"%.4E" % v)
    if r < 0.92:
        notes.append("leading plus")
        return b"+%.2f" % v
    if r < 0.935:
        notes.append("hex float")
        return float.hex(v).encode()
    if r < 0.95:
        notes.append("%g form")
        return b"%g" % v
    if r < 0.96:
        notes.append("no digits after point")
        return b"%d." % int(v)
    return b"%.2f" % v


def shift_text(rng, nuc, code_idx, state, bands, notes, flags):
    center, hw = bands[nuc][code_idx]
    r = rng.random()
    if r >= 0.09 and r < 0.10 and not (
            ("naninf" in flags and r < 0.095) or
            ("glibc" in flags and r >= 0.095)):
        r = 0.5
    if r < 0.045:
        notes.append("missing value")
        return rng.choice(ZERO_FORMS)
    if r < 0.09:
        # exactly on an edge, as the program computes it or as a decimal
        notes.append("band edge")
        edge = center - hw if rng.random() < 0.5 else center + hw
        if rng.random() < 0.6:
            return repr(edge).encode()
        return b"%.2f" % edge
    if r < 0.095:
        notes.append("nan/inf value")
        return rng.choice([b"nan", b"NaN", b"inf", b"-inf", b"Infinity",
                           b"-INF", b"+nan"])
    if r < 0.10:
        notes.append("glibc: partial exponent/hex")
        return b"%d" % int(center) + rng.choice(
            [b"e", b"e+", b"E-", b"."]) if rng.random() < 0.5 else \
            b"0x%xp" % max(int(center), 1)
    sign = {"H": HELIX_SIGN[nuc], "B": -HELIX_SIGN[nuc], "C": 0}[state]
    if rng.random() < 0.15:
        sign = rng.choice((-1, 0, 1))
    w = abs(hw) if hw else 0.3
    if sign > 0:
        v = center + abs(hw) + rng.uniform(0.005, 2 * w + 0.5)
    elif sign < 0:
        v = center - abs(hw) - rng.uniform(0.005, 2 * w + 0.5)
    else:
        v = center + rng.uniform(-0.95, 0.95) * abs(hw)
    if rng.random() < 0.03:
        v = rng.uniform(-5.0, 250.0)          # far away
        notes.append("far value")
    if v == 0.0:
        v = 0.01
    return fmt_value(rng, v, notes, flags)


def extra_text(rng, name):
    if rng.random() < 0.05:
        return b"0.0"
    if name.startswith("N") or name == "ppm_N":
        return b"%.2f" % rng.uniform(100.0, 135.0)
    if name.startswith("H"):
        return b"%.3f" % rng.uniform(6.5, 10.0)
    return b"%.2f" % rng.uniform(10.0, 180.0)


# ---------------------------------------------------------------- data file

def states(rng, n):
    out = []
    while len(out) < n:
        kind = rng.random()
        if kind < 0.35:
            out += ["H"] * rng.randint(4, 22)
        elif kind < 0.6:
            out += ["B"] * rng.randint(2, 10)
        else:
            out += ["C"] * rng.randint(1, 8)
    return out[:n]


def residue_numbers(rng, n, notes):
    digits = rng.choice([1, 1, 2, 2, 3, 3, 4, 5])
    if digits == 1:
        start = rng.randint(-9, 9)
    else:
        start = rng.randint(10 ** (digits - 1), 10 ** digits - 1)
    if rng.random() < 0.1:
        start = -rng.randint(1, 999)
        notes.append("negative residue numbers")
    start = min(start, 99999 - 2 * n - 40)
    nums = []
    cur = start
    for _ in range(n):
        nums.append(cur)
        r = rng.random()
        if r < 0.04:
            cur += rng.randint(2, 12)
            notes.append("numbering gap")
        elif r < 0.05:
            cur += rng.choice([0, -1, -3])
            notes.append("repeated or falling numbers")
        else:
            cur += 1
    if min(nums) < -99999:
        nums = [max(x, -99999) for x in nums]
    return nums


def num_text(rng, x, notes):
    r = rng.random()
    if r < 0.01 and x >= 0:
        notes.append("leading plus on residue number")
        return b"+%d" % x
    if r < 0.02 and 0 <= x < 1000:
        notes.append("leading zeros on residue number")
        return b"%05d" % x
    return b"%d" % x


def name_text(rng, code):
    r = rng.random()
    if r < 0.002:
        return code + "".join(rng.choice("abcdefghijklmnopqrstuvwxyz_0123456789")
                              for _ in range(rng.randint(10, 254)))
    if r < 0.85:
        return code
    cands = [t for t in THREE + LONGER if t[0] == code]
    return rng.choice(cands) if cands else code


def preamble(rng, nl, notes):
    lines = []
    for _ in range(rng.choice([0, 0, 1, 2, 3, 5])):
        r = rng.random()
        if r < 0.2:
            lines.append(b"")
        elif r < 0.35:
            lines.append(b"#" + rng.choice([b"comment", b"!", b"#", b"HA CA",
                                            b"-- data --"]))
        elif r < 0.9:
            k = rng.randint(1, 8)
            lines.append(b" ".join(rng.choice(WORDS).encode()
                                   for _ in range(k)))
        else:
            # longer than one fgets: the rest is read as a new line
            words = [b"lorem"] + [rng.choice([b"ipsum", b"dolor", b"sit",
                                              b"amet", b"x"])
                                  for _ in range(rng.randint(60, 120))]
            lines.append(b" ".join(words))
            notes.append("long preamble line")
    return lines


def make_data(rng, case, bands):
    notes = case.notes
    nl = b"\r\n" if rng.random() < 0.08 else b"\n"
    if nl == b"\r\n":
        notes.append("CRLF")
    k = rng.choices([0, 1, 2, 3, 4], weights=[4, 12, 20, 30, 34])[0]
    nuclei = rng.sample(NUCLEI, k)
    cols = list(nuclei)
    if rng.random() < 0.3:
        for _ in range(rng.randint(1, 3)):
            cols.insert(rng.randint(0, len(cols)), rng.choice(EXTRA_COLS))
        notes.append("extra columns")
    if nuclei and rng.random() < 0.03:
        cols.insert(rng.randint(0, len(cols)), rng.choice(nuclei))
        notes.append("nucleus named twice")
    if not cols and rng.random() < 0.7:
        cols = [rng.choice(EXTRA_COLS)]
    if not nuclei:
        notes.append("no nucleus column")

    r = rng.random()
    if r < 0.25:
        n = rng.randint(1, 15)
    elif r < 0.8:
        n = rng.randint(16, 200)
    elif r < 0.97:
        n = rng.randint(201, 998)
    else:
        n = 999
    st = states(rng, n)
    nums = residue_numbers(rng, n, notes)

    label = rng.choice([b"res", b"NUM_AA", b"residue", b"seq", b"n", b"HA",
                        b"1", b"AA"]) if rng.random() < 0.97 else b"#"
    sep = rng.choice([b" ", b"  ", b"\t"])
    header = b"#" + sep + label + (sep if cols else b"") + \
        sep.join(c.encode() for c in cols)

    if cols and rng.random() < 0.03:
        header = header.replace(sep + cols[0].encode(), nl + cols[0].encode(), 1)
        notes.append("header over two lines")
    lines = preamble(rng, nl, notes) + [header]
    if rng.random() < 0.1:
        lines.append(b"")
    recs = []
    for i in range(n):
        code = rng.choice(VALID)
        name = name_text(rng, code)
        vals = []
        for c in cols:
            if c in NUCLEI:
                if i > 0 and "glibc" in case.flags and rng.random() < 0.015:
                    # glibc swallows these whole ("na" also the blank after
                    # it); the value read before is stored again
                    vals.append(rng.choice([b"nd", b"na", b"NA", b"ND", b"-",
                                            b"+", b"n", b"inx", b"."]))
                    notes.append("glibc: unreadable value swallowed")
                    continue
                if c == "CB" and code == "G" and rng.random() < 0.9:
                    # glycine has no C-beta: real files give it 0.0
                    vals.append(rng.choice(ZERO_FORMS))
                    notes.append("glycine without CB")
                    continue
                vals.append(shift_text(rng, c, VALID.index(name[0]), st[i],
                                       bands, notes, case.flags))
            else:
                vals.append(extra_text(rng, c))
        s = rng.choice([b" ", b"  ", b"\t", b"   "])
        num = num_text(rng, nums[i], notes)
        if i > 0 and rng.random() < 0.01:
            notes.append("number and name glued")
            recs.append(s.join([num + name.encode()] + vals))
        else:
            recs.append(s.join([num, name.encode()] + vals))
    # layout: mostly one record per line
    body = []
    i = 0
    while i < len(recs):
        r = rng.random()
        if r < 0.01 and i + 1 < len(recs):
            body.append(recs[i] + b"  " + recs[i + 1])
            notes.append("two records on a line")
            i += 2
            continue
        if r < 0.02 and b" " in recs[i]:
            a, b = recs[i].rsplit(b" ", 1)
            body += [a, b]
            notes.append("record over two lines")
            i += 1
            continue
        body.append(b"  " + recs[i] if r < 0.05 else recs[i])
        i += 1
    if cols and rng.random() < 0.05:
        # a last line with fewer values: it closes the data and is not counted
        code = rng.choice(VALID)
        keep = rng.randint(0, len(cols) - 1)
        body.append(b" ".join([b"%d" % (nums[-1] + 1), code.encode()] +
                              [b"4.0"] * keep))
        notes.append("short last line")
    lines += body
    data = nl.join(lines) + nl
    r = rng.random()
    if r < 0.05:
        data += nl * rng.randint(1, 3)
    elif r < 0.1:
        data = data[:-len(nl)]
        notes.append("no newline at the end")
    return data, cols, nuclei


def inject_error(rng, case, data, cols, nl=b"\n"):
    """Turns a good data file into one that ends with an error."""
    lines = data.split(b"\n")
    # the data lines are after the header line
    hdr = next(i for i, l in enumerate(lines) if l.split()[:1] == [b"#"])
    datalines = [i for i in range(hdr + 1, len(lines))
                 if len(lines[i].split()) >= 2]
    kind = rng.choice(["code", "code", "value", "short", "resnum", "surplus",
                       "trailer"])
    if not datalines:
        kind = "trailer"
    if kind in ("value", "short", "surplus") and not cols:
        kind = "code"
    if kind == "trailer":
        lines.insert(len(lines) - 1, b"# end of data")
    else:
        li = rng.choice(datalines)
        toks = lines[li].split()
        if len(toks) < 2 + len(cols):
            kind = "code"
        if kind == "code":
            toks[1] = rng.choice(BAD_CODES).encode()
        elif kind == "value":
            j = 2 + rng.randrange(len(cols))
            bad = [b"?", b"n/a", b"*", b"x"]
            if li != datalines[0]:
                # glibc takes the sign of a lone "-" and the value read
                # before stays; the first value of a file must be readable
                bad.append(b"-")
            toks[j] = rng.choice(bad)
        elif kind == "short":
            del toks[2 + rng.randrange(len(cols))]
        elif kind == "resnum":
            toks[0] = rng.choice([b"A1", b"?", b"x"])
        elif kind == "surplus":
            toks.append(rng.choice([b"12.5", b"7", b"0.0"]))
        lines[li] = b" ".join(toks)
    case.kind = "error:" + kind
    return b"\n".join(lines)


def make_case(seed, real_bands):
    """real_bands: parse_lib() of the real library."""
    rng = random.Random(seed)
    case = Case()
    case.filtered = rng.random() < 0.35
    for flag, p in (("forms", 0.3), ("naninf", 0.1), ("glibc", 0.08)):
        if rng.random() < p:
            case.flags.add(flag)
    bands = real_bands
    if rng.random() < 0.15:
        case.lib = {}
        for n in NUCLEI:
            case.lib[TABLE_FILE[n]] = make_table(rng, n, case.notes,
                                                 case.flags)
        case.notes.append("random library")
        if rng.random() < 0.4:
            # no glycine row in the CB table, as glycine has no C-beta
            cb = case.lib["zep.cb"].split(b"\n")
            case.lib["zep.cb"] = b"\n".join(
                l for l in cb if not (l[:1] == b"G" and l != cb[0]))
            case.notes.append("CB table without glycine")
        bands = {}
        for n in NUCLEI:
            bands[n] = zep_oracle.read_table(case.lib[TABLE_FILE[n]],
                                             [(0.0, 0.0)] * 22)[0]
    r = rng.random()
    if r < 0.02:
        # no header at all
        case.data = b"\n".join(preamble(rng, b"\n", case.notes) +
                               [b"just text", b"1 A 4.5"]) + b"\n"
        case.kind = "no header"
    elif r < 0.035:
        # one record with too few values: it is only the closing record
        k = rng.randint(1, 4)
        cols = rng.sample(NUCLEI, k)
        vals = [b"%.2f" % rng.uniform(1.0, 60.0)
                for _ in range(rng.randint(0, k - 1))]
        case.data = (b"# res " + b" ".join(c.encode() for c in cols) +
                     b"\n" + b" ".join([b"%d" % rng.randint(-5, 500),
                                         rng.choice(VALID).encode()] + vals)
                     + b"\n")
        case.kind = "no complete record"
    elif r < 0.06:
        # the header starts behind the first 254 bytes of a long line
        data, cols, nuclei = make_data(rng, case, bands)
        lines = data.split(b"\n")
        h = next(i for i, l in enumerate(lines) if l.split()[:1] == [b"#"])
        # "x" is read as a token, then fgets takes the next 254 bytes
        lines[h] = b"x " + b"y" * 252 + b" " + lines[h].lstrip()
        case.data = b"\n".join(lines)
        case.kind = "header inside a long line"
    elif r < 0.07:
        k = rng.randint(0, 4)
        cols = rng.sample(NUCLEI, k)
        case.data = b"# res " + b" ".join(c.encode() for c in cols) + b"\n"
        case.kind = "header only"
    else:
        data, cols, nuclei = make_data(rng, case, bands)
        if rng.random() < 0.07:
            data = inject_error(rng, case, data, cols)
        elif rng.random() < 0.01:
            # 1000 residues: one too many
            case.kind = "error:capacity"
            lines = [b"# res CA"] + [b"%d G 45.0" % (i + 1)
                                     for i in range(1000)]
            data = b"\n".join(lines) + b"\n"
        case.data = data
        if not cols:
            case.kind = "error:no columns"
    if case.lib is not None and rng.random() < 0.04:
        t = rng.choice(list(case.lib))
        case.lib[t] = case.lib[t] + b"# trailing comment\n"
        case.kind = "error:table code"
    # A NUL byte in place of one byte of the data file or of a table: a bad
    # line (or a table error) where the reader comes to it, if it does.
    if case.data and rng.random() < 0.015:
        at = rng.randrange(len(case.data))
        case.data = case.data[:at] + b"\0" + case.data[at + 1:]
        case.kind = "nul byte"
    if case.lib is not None and rng.random() < 0.05:
        t = rng.choice(list(case.lib))
        if case.lib[t]:
            at = rng.randrange(len(case.lib[t]))
            case.lib[t] = case.lib[t][:at] + b"\0" + case.lib[t][at + 1:]
            case.notes.append("NUL byte in a table")
    case.in_name = rng.choice(["data.txt", "shifts.dat", "sub/prot.zep",
                               "./x", "in put"])
    case.out_name = rng.choice(["report.txt", "out", "rep/r.out", "./o.txt"])
    if rng.random() < 0.1:
        case.extra_args = [rng.choice(["-x", "extra", "-F", "--f"])]
    case.flag_pos = rng.randint(0, 2)
    return case


def argv_for(case):
    args = ["-i", case.in_name, "-o", case.out_name]
    if case.filtered:
        args.insert(2 * case.flag_pos, "-f")
    return case.extra_args + args


def write_case(case, outdir):
    os.makedirs(outdir, exist_ok=True)
    for sub in ("sub", "rep"):
        os.makedirs(os.path.join(outdir, sub), exist_ok=True)
    with open(os.path.join(outdir, case.in_name), "wb") as f:
        f.write(case.data)
    if case.lib is not None:
        d = os.path.join(outdir, "lib", "zep")
        os.makedirs(d, exist_ok=True)
        for name, text in case.lib.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(text)


def main():
    ap = argparse.ArgumentParser(description="write one generated case")
    ap.add_argument("seed", type=int)
    ap.add_argument("outdir")
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--lib", default=os.path.join(here, "..", "..", "lib",
                                                  "zep"))
    a = ap.parse_args()
    case = make_case(a.seed, parse_lib(a.lib))
    write_case(case, a.outdir)
    print("kind:", case.kind)
    print("args:", " ".join(argv_for(case)))
    print("library:", "generated (lib/zep)" if case.lib else a.lib)
    print("notes:", ", ".join(sorted(set(case.notes))))


if __name__ == "__main__":
    main()
