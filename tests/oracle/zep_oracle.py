#!/usr/bin/env python3
"""Independent model of one non-interactive ZEP run.

Given the shift data file, the library directory (zep.ha, zep.ca, zep.co,
zep.cb), the data file name as typed after -i, the report name as typed after
-o and the -f flag, it computes the exact bytes ZEP writes to the report, the
console output (TERM=dumb, VELDMARK_LIB set) and the exit status.

The report's date line is replaced by DATE_LINE, since the clock cannot be
predicted; callers mask the real report the same way (mask_date).

Input is read the way C's stdio and glibc's scanf read it: "%s", "%d" and
"%lf" items, including what glibc consumes when a number cannot be read, and
fgets of 255 bytes to drop the rest of a line.  Everything works on bytes.

Standard library only.
"""

import argparse
import os
import math
import re
import sys

MAX_RES_NUM = 1000
BETA, HELIX, COIL = 0, 1, 2
LETTER = {BETA: b"B", HELIX: b"H", COIL: b"C"}
VERSION = 2.1

DATE_PREFIX = b"#  Date......:                 "
DATE_LINE = DATE_PREFIX + b"<date masked>\n"
DATE_RE = re.compile(
    rb"^#  Date\.\.\.\.\.\.:                 "
    rb"(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
    rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    rb"[ 123]\d \d\d:\d\d:\d\d \d{4}\n$")

AA_CODES = b"ACDEFGHIKLMNPQRSTVWYBO"   # code = position in this string

BANNER = (b"\n\n\n"
          b"        #####   #####   ####\n"
          b"            #   #       #   #\n"
          b"           #    #       #   #\n"
          b"          #     ####    ####\n"
          b"         #      #       #\n"
          b"        #       #       #\n"
          b"        #####   #####   #\n"
          b"                          (VERSION 2.1)\n"
          b"\n\n\n")

NUCLEI = ("HA", "CA", "CO", "CB")
INT_MIN, INT_MAX = -(1 << 31), (1 << 31) - 1
TABLE_FILE = {"HA": "zep.ha", "CA": "zep.ca", "CO": "zep.co", "CB": "zep.cb"}


class Fatal(Exception):
    """The run ends: stderr text and exit status."""

    def __init__(self, text, status=1):
        super().__init__(text)
        self.text = text
        self.status = status


class Undefined(Exception):
    """The input leads where the program's behaviour is not pinned down."""


def error_code1(routine, text):
    return Fatal(b"ERROR: in routine " + routine + b"\n"
                 b"       - unable to open file " + text + b"\n"
                 b"       - program termination\n")


def error_code5(text):
    return Fatal(b"ERROR: in routine dadoz_idodu\n"
                 b"       - a short amino acid code has been given "
                 b"which is not valid: " + text + b"\n")


def error_general(routine, text):
    return Fatal(b"ERROR: in routine " + routine + b".\n"
                 b"       " + text + b"\n"
                 b"       - program termination\n")


def convert_int(token):
    idx = AA_CODES.find(token[:1]) if token else -1
    if idx < 0:
        raise error_code5(token)
    return idx


THREE_LETTER = [b"ALA", b"CYS", b"ASP", b"GLU", b"PHE", b"GLY", b"HIS",
                b"ILE", b"LYS", b"LEU", b"MET", b"ASN", b"PRO", b"GLN",
                b"ARG", b"SER", b"THR", b"VAL", b"TRP", b"TYR"]


def residue_code(token):
    """A data file's residue token: one of the 20 standard three-letter names
    in any letter case, else its first letter."""
    if token.upper() in THREE_LETTER:
        return THREE_LETTER.index(token.upper())
    return convert_int(token)


# --------------------------------------------------------------------------
# A read-only stdio stream with glibc's scanf conversions.

WS = b" \t\n\v\f\r"
OK, FAIL, INPUT_ERR = "ok", "fail", "eof"   # conversion done / matching
# failure / input failure (end of file before the item began)


class Stream:
    """A file's text as the readers hold it: nothing past its first NUL byte
    (the readers refuse the byte where they come to it)."""

    def __init__(self, data):
        self.nul_at = data.find(b"\0")
        if self.nul_at >= 0:
            data = data[:self.nul_at + 1]
        self.d = data
        self.p = 0
        self.eof = False      # the stdio end-of-file indicator

    def at_nul(self):
        """The scan has come to the NUL byte: the next item begins there or
        an item already holds it."""
        return self.nul_at >= 0 and self.p >= self.nul_at

    def nul_line(self):
        return self.d.count(b"\n") + 1

    def getc(self):
        if self.p < len(self.d):
            c = self.d[self.p:self.p + 1]
            self.p += 1
            return c
        self.eof = True
        return None

    def ungetc(self, c):
        if c is not None:
            self.p -= 1
            self.eof = False

    def skip_ws(self):
        while True:
            c = self.getc()
            if c is None or c not in WS:
                self.ungetc(c)
                return

    def fgets(self, size=255):
        """Reads at most size-1 bytes, stopping after a newline."""
        n = 0
        out = b""
        while n < size - 1:
            c = self.getc()
            if c is None:
                break
            out += c
            n += 1
            if c == b"\n":
                break
        return out

    # "%s"
    def scan_s(self):
        self.skip_ws()
        c = self.getc()
        if c is None:
            return INPUT_ERR, None
        buf = bytearray(c)
        while True:
            c = self.getc()
            if c is None:
                break
            if c in WS:
                self.ungetc(c)
                break
            buf += c
        if len(buf) > 255:
            raise Undefined("token longer than 255 characters")
        return OK, bytes(buf)

    # "%d"
    def scan_d(self):
        self.skip_ws()
        c = self.getc()
        if c is None:
            return INPUT_ERR, None
        buf = b""
        if c in (b"+", b"-"):
            buf += c
            c = self.getc()
        while c is not None and c.isdigit():
            buf += c
            c = self.getc()
        self.ungetc(c)
        if buf in (b"", b"+", b"-"):
            return FAIL, None
        self.last_d_exact = int(buf)
        return OK, int_from_digits(buf)

    # "%lf"
    def scan_lf(self):
        self.skip_ws()
        c = self.getc()
        if c is None:
            return INPUT_ERR, None
        buf = b""
        got_sign = 0
        if c in (b"+", b"-"):
            got_sign = 1
            buf += c
            c = self.getc()
            if c is None:
                return FAIL, None
        low = c.lower()
        if low == b"n":
            buf += c
            for want in (b"a", b"n"):
                c = self.getc()
                if c is None or c.lower() != want:
                    return FAIL, None          # the mismatching byte is gone
                buf += c
            return OK, float(buf)
        if low == b"i":
            buf += c
            for want in (b"n", b"f"):
                c = self.getc()
                if c is None or c.lower() != want:
                    return FAIL, None
                buf += c
            c = self.getc()
            if c is not None:
                if c.lower() == b"i":
                    for want in (b"n", b"i", b"t", b"y"):
                        c = self.getc()
                        if c is None or c.lower() != want:
                            return FAIL, None
                else:
                    self.ungetc(c)
            return OK, float(b"-inf" if buf[:1] == b"-" else b"inf")
        hexa = False
        exp_char = b"e"
        got_digit = got_dot = got_e = False
        if c == b"0":
            buf += c
            c = self.getc()
            if c is not None and c.lower() == b"x":
                buf += c
                hexa = True
                exp_char = b"p"
                c = self.getc()
            else:
                got_digit = True
        while True:
            if c is None:
                break
            if c.isdigit():
                buf += c
                got_digit = True
            elif not got_e and hexa and c in b"0123456789abcdefABCDEF":
                buf += c
                got_digit = True
            elif got_e and buf[-1:] == exp_char and c in (b"-", b"+"):
                buf += c
            elif got_digit and not got_e and c.lower() == exp_char:
                buf += exp_char
                got_e = got_dot = True
            elif not got_dot and c == b".":
                buf += c
                got_dot = True
            else:
                self.ungetc(c)
                break
            c = self.getc()
        if len(buf) == got_sign or (hexa and len(buf) == 2 + got_sign):
            return FAIL, None
        val = strtod_prefix(buf)
        if val is None:
            return FAIL, None
        return OK, val

    def scanf(self, items):
        """items: sequence of 's', 'd', 'lf', '*s'.  Returns (ret, values)
        like fscanf: the number of assignments, or -1 (EOF) when the input
        ended before the first assignment; values holds None for items not
        converted."""
        done = 0
        vals = []
        for it in items:
            if it in ("s", "*s"):
                st, v = self.scan_s()
            elif it == "d":
                st, v = self.scan_d()
            else:
                st, v = self.scan_lf()
            if st == INPUT_ERR:
                return (done if done else -1), vals
            if st == FAIL:
                return done, vals
            if it != "*s":
                done += 1
                vals.append(v)
            else:
                vals.append(v)
        return done, vals


def int_from_digits(buf):
    """glibc's "%d": strtol on a 64-bit long, then stored in an int."""
    v = int(buf)
    lmax = (1 << 63) - 1
    if v > lmax:
        v = lmax
    elif v < -lmax - 1:
        v = -lmax - 1
    v &= 0xFFFFFFFF
    if v >= 1 << 31:
        v -= 1 << 32
    return v


_DEC = re.compile(rb"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
_HEX = re.compile(rb"([+-]?)0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)"
                  rb"([pP][+-]?\d+)?")


def strtod_prefix(buf):
    """strtod on the collected bytes: the longest prefix that is a number."""
    m = _HEX.match(buf)
    if m:
        sign, mant, exp = m.group(1), m.group(2), m.group(3)
        text = (sign + b"0x" + mant + (b"p" + exp[1:] if exp else b"p0"))
        return hex_to_float(text.decode())
    m = _DEC.match(buf)
    if m:
        return float(m.group(0))
    return None


def hex_to_float(text):
    try:
        return float.fromhex(text)
    except OverflowError:
        return float("-inf") if text.startswith("-") else float("inf")


def sscanf_d(token):
    """sscanf(token, "%d"): the integer at the token's start, or None."""
    m = re.match(rb"[+-]?\d+", token)
    if not m:
        return None
    return int_from_digits(m.group(0))


# --------------------------------------------------------------------------
# The run.

class Record:
    __slots__ = ("aa", "name", "resNum", "onLine", "shift", "struc", "index")

    def __init__(self):
        self.aa = 0
        self.name = b""
        self.resNum = 0
        self.onLine = 0
        self.shift = 0.0
        self.struc = COIL
        self.index = 0


class Run:
    def __init__(self):
        self.tab = {n: [Record() for _ in range(MAX_RES_NUM)]
                    for n in NUCLEI + ("CONS",)}
        self.groups = {n: [] for n in NUCLEI + ("CONS",)}
        self.pos = {n: -1 for n in NUCLEI}
        self.ref = {n: [(0.0, 0.0)] * 22 for n in NUCLEI}
        self.numData = 0
        self.warnings = b""   # warning lines on stderr, before any error

    def present(self, n):
        return self.pos[n] != -1

    def npresent(self):
        return sum(1 for n in NUCLEI if self.present(n))

    # ---- data file --------------------------------------------------------
    def read_data(self, data, in_name=b"data"):
        st = Stream(data)

        def refuse_nul(k):
            # A NUL byte is a bad line where the reader comes to it.
            if st.at_nul():
                raise error_general(b"read_data", b"BAD INPUT LINE #%d" % k)

        r, v = st.scanf(["s"])
        refuse_nul(0)
        more = r == 1
        token = v[0] if more else b""
        # A UTF-8 byte order mark at the start belongs to no token.
        if token.startswith(b"\xef\xbb\xbf"):
            token = token[3:]
        while more and token != b"#":
            rest = st.fgets(255)
            refuse_nul(0)
            if rest == b"":
                more = False
                break
            r, v = st.scanf(["s"])
            refuse_nul(0)
            more = r == 1
            if more:
                token = v[0]
        if not more:
            raise error_general(
                b"read_data",
                b"no header line (a line whose first word is \"#\" alone, "
                b"then a word, then the column names) was found in " + in_name)
        r, v = st.scanf(["*s", "s"])
        refuse_nul(0)
        more = r == 1
        if more:
            token = v[1]
        col = 0
        c_col = -1
        while more and sscanf_d(token) is None:
            # "C" is the carbonyl as NMR-STAR, NEF and TALOS name it.
            if token == b"C":
                c_col = col
            elif token == b"HA":
                self.pos["HA"] = col
            elif token == b"CA":
                self.pos["CA"] = col
            elif token == b"CO":
                self.pos["CO"] = col
            elif token == b"CB":
                self.pos["CB"] = col
            col += 1
            r, v = st.scanf(["s"])
            refuse_nul(0)
            more = r == 1
            if more:
                token = v[0]
        ncols = col
        if c_col != -1:
            if self.pos["CO"] == -1:
                self.pos["CO"] = c_col
            else:
                self.warnings += (in_name + b": warning: the header names both CO and C; "
                                  b"the CO column is read, the C column discarded\n")
        if self.npresent() == 0:
            raise error_general(b"read_data", b"the header of " + in_name +
                                b" names none of the columns HA, CA, CO and CB")
        if not more:
            raise error_general(b"read_data",
                                in_name + b" has no residue lines")
        resnum = sscanf_d(token)
        # A residue number beyond int is a bad line, not a wrapped value.
        if not INT_MIN <= int(re.match(rb"[+-]?\d+", token).group(0)) <= INT_MAX:
            raise error_general(b"read_data", b"BAD INPUT LINE #0")
        r, v = st.scanf(["s"])
        refuse_nul(0)
        if r != 1:
            raise error_general(b"read_data", b"BAD INPUT LINE #0")
        aatok = v[0]
        residue_code(aatok)
        value = None          # the "%lf" target keeps its last value
        k = 0
        from_file = True      # not the closing repeat of the last residue
        col_of = {self.pos[n]: n for n in NUCLEI if self.pos[n] != -1}
        while True:
            last_eof = False
            for c in range(ncols):
                code = residue_code(aatok)
                st_, val = st.scan_lf()
                refuse_nul(k)
                last_eof = st_ == INPUT_ERR
                if st_ == OK:
                    value = val
                n = col_of.get(c)
                if n is not None:
                    # A shift that cannot be read, or is not finite, is a
                    # bad line rather than a repeat of the value before it.
                    if st_ == FAIL or (st_ == OK and not math.isfinite(val)):
                        raise error_general(b"read_data",
                                            b"BAD INPUT LINE #%d" % k)
                    rec = self.tab[n][k]
                    rec.shift = value
                    rec.resNum = resnum
                    rec.aa = code
                    ha = self.tab["HA"][k]
                    ha.resNum = resnum
                    ha.name = aatok
            r, v = st.scanf(["d", "s"])
            refuse_nul(k)
            if r in (1, 2) and not INT_MIN <= st.last_d_exact <= INT_MAX:
                r = 0
            if r != -1 and r != 2:
                raise error_general(b"read_data",
                                    b"BAD INPUT LINE #%d" % k)
            if last_eof:
                # A record read from the file but cut short: a bad line.
                if from_file:
                    raise error_general(b"read_data",
                                        b"BAD INPUT LINE #%d" % k)
                self.numData = k
                return
            from_file = r == 2
            if k + 1 == MAX_RES_NUM:
                raise error_general(
                    b"read_data",
                    b"MAX_RES_NUM exceeded.  \n"
                    b"Change the value in main then recompile")
            k += 1
            if r == 2:
                resnum, aatok = v[0], v[1]

    # ---- reference tables --------------------------------------------------
    def read_tables(self, libdir):
        for n in NUCLEI:
            if not self.present(n):
                continue
            path = os.path.join(libdir, TABLE_FILE[n])
            shown = os.fsencode(libdir) + b"/" + TABLE_FILE[n].encode()
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except OSError:
                raise error_code1(b"dadoz_idodu", shown)
            self.ref[n], seen = read_table(data, self.ref[n], shown)
            for code, (c, h) in enumerate(self.ref[n]):
                if not (math.isfinite(c) and math.isfinite(h) and h >= 0):
                    raise error_general(
                        b"read_table", b"the row of %s in %s needs a finite "
                        b"center and a finite half width of 0 or more"
                        % (AA_CODES[code:code + 1], shown))
            # A residue needs its code's row only when it has a shift of
            # this nucleus: one whose shift is 0.0 never reads the row.
            for k in range(self.numData):
                code = self.tab[n][k].aa
                if self.tab[n][k].shift != 0.0 and code not in seen:
                    raise error_general(
                        b"read_table", b"no row for residue code %s in %s"
                        % (AA_CODES[code:code + 1], shown))

    # ---- shift index -------------------------------------------------------
    def calc_shift_index(self):
        n = self.numData
        if n < 1:
            return
        for nuc in NUCLEI:
            if self.present(nuc):
                tab, ref = self.tab[nuc], self.ref[nuc]
                for i in range(n):
                    rec = tab[i]
                    rec.onLine = -1
                    if rec.shift is None:
                        raise Undefined("a shift that was never read is used")
                    if rec.shift == 0.0:
                        rec.index = 0
                        continue
                    center, hw = ref[rec.aa]
                    lo, hi = center - hw, center + hw
                    if rec.shift < lo:
                        rec.index = -1
                    elif rec.shift > hi:
                        rec.index = 1
                    elif rec.shift == lo or rec.shift == hi:
                        rec.onLine = 0
                        rec.index = 0
                    else:
                        rec.index = 0
        HA, CA, CO, CB = (self.tab[x] for x in NUCLEI)
        for i in range(n):
            ha, ca, co, cb = HA[i], CA[i], CO[i], CB[i]
            if ha.shift == 0.0:
                ha.index = -ca.index if ca.shift != 0.0 else -co.index
            if ca.shift == 0.0:
                ca.index = co.index if co.shift != 0.0 else -ha.index
            if co.shift == 0.0:
                co.index = ca.index if ca.shift != 0.0 else -ha.index
            if cb.shift == 0.0:
                cb.index = ha.index if ha.shift != 0.0 else -ca.index
        for i in range(n):
            ha, ca, co, cb = HA[i], CA[i], CO[i], CB[i]
            if ha.onLine == 0:
                ha.index = -ca.index if ca.onLine != 0 else -co.index
            if ca.onLine == 0:
                ca.index = co.index if co.onLine != 0 else -ha.index
            if co.onLine == 0:
                co.index = ca.index if ca.onLine != 0 else -ha.index
            if cb.onLine == 0:
                cb.index = ha.index if ha.onLine != 0 else -co.index
        for nuc in NUCLEI:
            self.tab[nuc][0].index = 0
            self.tab[nuc][n - 1].index = 0

    # ---- structure ---------------------------------------------------------
    def predict_struct(self):
        calls = (("HA", 1, BETA), ("HA", -1, HELIX), ("CA", 1, HELIX),
                 ("CA", -1, BETA), ("CO", 1, HELIX), ("CO", -1, BETA),
                 ("CB", 1, BETA))
        n = max(self.numData, 0)
        for nuc, s, c in calls:
            if self.present(nuc):
                tab = self.tab[nuc]
                idx = [tab[i].index for i in range(n)]
                struc = [tab[i].struc for i in range(n)]
                get_struc(idx, struc, s, c)
                for i in range(n):
                    tab[i].struc = struc[i]

    def get_consensus(self):
        n = self.numData
        if n < 1:
            return
        HA, CA, CO, CB = (self.tab[x] for x in NUCLEI)
        cons = self.tab["CONS"]
        cb_present = self.present("CB")
        for k in range(n):
            co = CO[k].struc
            if co == HELIX:
                v = COIL if CB[k].struc == BETA else HELIX
            elif cb_present:
                v = CB[k].struc
            else:
                v = co
            h, a = HA[k].struc, CA[k].struc
            cons[k].struc = consensus_vote(h, a, v)
            cons[k].resNum = HA[k].resNum
        cons[n].resNum = HA[n].resNum
        for k in range(n):
            s = cons[k].struc
            cons[k].index = 0 if s == COIL else (-1 if s == HELIX else 1)

    def group_struct(self):
        for nuc in NUCLEI:
            if self.present(nuc):
                self.groups[nuc] = get_group(self.tab[nuc], self.numData)
        if self.npresent() > 2:
            self.groups["CONS"] = get_group(self.tab["CONS"], self.numData)

    # ---- report ------------------------------------------------------------
    def report(self, in_name, filtered):
        out = bytearray()
        out += b"#\n#\n"
        out += b"#" * 76 + b"\n"
        out += b"#  Program...:" + b" " * 24 + b"ZEP\n"
        out += b"#  Version...:" + b" " * 25 + b"%.1f\n" % VERSION
        out += b"#  Location..:" + b" " * 17 + b"ZEP project\n"
        out += b"#" + b" " * 26 + b"Secondary structure from\n"
        out += b"#" + b" " * 30 + b"backbone chemical shifts\n"
        out += b"#  Input.....:                 " + in_name + b"\n"
        out += DATE_LINE
        out += b"#" * 77 + b"\n"
        out += b"#\n#\n"
        out += b"#     A       HA       CA       CO       CB"
        out += b"       Consensus"
        out += b"\n#\n"
        sign = {"HA": 1, "CA": -1, "CO": -1, "CB": 1, "CONS": 1}

        def index_field(rec, ss):
            if not filtered:
                v = rec.index
            else:
                v = {HELIX: -ss, COIL: 0, BETA: ss}.get(rec.struc, None)
                if v is None:
                    raise Undefined("structure code out of range")
            return b"    %2d" % v + b" " + LETTER[rec.struc] + b" "

        cons_shown = self.npresent() > 2
        for i in range(max(self.numData, 0)):
            ha = self.tab["HA"][i]
            out += b"%-4d  " % ha.resNum + ha.name + b"  "
            for nuc in NUCLEI:
                if not self.present(nuc):
                    out += b"     NA  "
                else:
                    out += index_field(self.tab[nuc][i], sign[nuc])
            out += b"   "
            if cons_shown:
                out += index_field(self.tab["CONS"][i], 1)
            else:
                out += b"     NA  "
            out += b"\n"
        out += self.summary()
        out += b"\n"
        return bytes(out)

    def summary(self):
        out = bytearray()
        out += b"#\n#\n#\n"
        out += b"#" * 76 + b"\n#\n"
        out += b"#                    Secondary Structure Summary\n"
        out += b"#\n#\n#\n#\n#"
        out += b"       HA     |      CA      |      CO      |      CB      |"
        out += b"  Consensus   |"
        out += b"\n#" + b"-" * 60 + b"-" * 15
        out += b"\n# "
        g = self.groups
        npres = self.npresent()
        na = {"HA": b"      NA     | ", "CA": b"     NA      | ",
              "CO": b"     NA      | ", "CB": b"     NA      | "}
        blank = b"             | "
        rows = max(len(x) for x in g.values())
        for r in range(rows):
            has = {k: r < len(v) for k, v in g.items()}
            for nuc in NUCLEI:
                if has[nuc]:
                    out += entry_cell(g[nuc][r])
                elif any(has[o] for o in has if o != nuc):
                    out += na[nuc] if not self.present(nuc) else blank
            if has["CONS"]:
                out += entry_cell(g["CONS"][r])
            elif any(has[o] for o in NUCLEI):
                out += b"     NA      | " if npres <= 2 else blank
            if any(has.values()):
                out += b"\n# "
        return bytes(out)


def entry_cell(e):
    struc, first, last = e
    return LETTER[struc] + b" %3d - %3d  | " % (first, last)


def consensus_vote(h, a, v):
    if h == a:
        return h
    if v == h:
        return h
    if v == a:
        return a
    return COIL


def get_group(tab, n):
    if n <= 0:
        return [(tab[0].struc, tab[0].resNum, tab[0].resNum)]
    out = []
    cur, first = tab[0].struc, tab[0].resNum
    for k in range(n):
        if tab[k].struc != cur:
            out.append((cur, first, tab[k - 1].resNum))
            cur, first = tab[k].struc, tab[k].resNum
    out.append((cur, first, tab[n].resNum))
    return out


def get_struc(idx, struc, s, c):
    """Marks runs of index s with code c in struc (lists of equal length)."""
    n = len(idx)

    def inside(p):
        return 0 <= p < n

    def window(w, d):
        return [q for q in (w, w + d, w + 2 * d) if inside(q)]

    def find_edge(d, w):
        for q in (w + 2 * d, w + d):
            if inside(q) and idx[q] == s:
                return q
        return w

    def scan_window(d, start):
        w = start
        while True:
            w += d
            if s * sum(idx[q] for q in window(w, d)) <= 1:
                break
        e = find_edge(d, w)
        if c == HELIX and abs(e - start) + 1 <= 3:
            return w
        for q in range(start, e + d, d):
            if inside(q):
                struc[q] = c
        return e + d

    def scan_list(start, end, d):
        p = start
        while end > d * p:
            if all(idx[q] == s for q in window(p, d)):
                p = scan_window(d, p)
            p += d

    scan_list(0, n, 1)
    scan_list(n - 1, 0, -1)
    if n > 5:
        for i in range(n - 5):
            if (idx[i] == s and idx[i + 1] == s and idx[i + 2] == 0
                    and idx[i + 3] == s and idx[i + 4] == s
                    and any(struc[q] == COIL for q in range(i, i + 5))):
                for q in range(i, i + 5):
                    struc[q] = c
    if n > 2:
        for j in range(n - 2):
            if idx[j] == 0 and idx[j + 2] == 0 and idx[j + 1] != 0:
                struc[j + 1] = COIL


def read_table(data, table, path=b"table"):
    table = list(table)
    st = Stream(data)

    def refuse_nul():
        if st.at_nul():
            raise error_general(b"read_table", b"a NUL byte on line %d of %s"
                                % (st.nul_line(), path))

    r, _ = st.scanf(["*s", "lf", "lf"])
    refuse_nul()
    if r == -1:
        raise Undefined("table file without rows")
    while True:
        st.fgets(255)
        r, v = st.scanf(["s", "lf", "lf"])
        refuse_nul()
        if r == 3:
            break
        if r == -1:
            raise Undefined("table file without a row that can be read")
    tok, center, hw = v
    seen = {convert_int(tok)}
    table[convert_int(tok)] = (center, hw)
    while True:
        r, v = st.scanf(["s"])
        refuse_nul()
        if r == 1:
            tok = v[0]
        code = convert_int(tok)
        c_old, h_old = table[code]
        st1, c_new = st.scan_lf()
        if st1 != OK:
            refuse_nul()
            break
        table[code] = (c_new, h_old)
        st2, h_new = st.scan_lf()
        refuse_nul()
        if st2 != OK:
            break
        table[code] = (c_new, h_new)
        seen.add(code)
    return table, seen


def numbering_warning(R, in_name):
    """One line when the residue numbers of consecutive records do not go up
    by one: the first such place, and how many more there are."""
    nums = [R.tab["HA"][k].resNum for k in range(R.numData)]
    places = [(a, b) for a, b in zip(nums, nums[1:]) if b != a + 1]
    if not places:
        return b""
    a, b = places[0]
    if b > a:
        text = b"residue numbers jump from %d to %d" % (a, b)
    elif b < a:
        text = b"residue numbers go back from %d to %d" % (a, b)
    else:
        text = b"residue number %d repeats" % a
    more = len(places) - 1
    if more:
        text += b" (and at %d more place%s)" % (more, b"" if more == 1 else b"s")
    return (in_name + b": warning: " + text +
            b"; zep takes consecutive lines as neighbours\n")


def run(data, libdir, in_name, out_name, filtered):
    """Returns (report_bytes, stdout_bytes, stderr_bytes, status).  The report
    is None when the run failed: no report file is written then."""
    stdout = BANNER
    R = Run()
    try:
        R.read_data(data, in_name)
        R.warnings += numbering_warning(R, in_name)
        R.read_tables(libdir)
    except Fatal as f:
        return None, stdout, R.warnings + f.text, f.status
    R.calc_shift_index()
    R.predict_struct()
    R.get_consensus()
    R.group_struct()
    report = R.report(in_name, filtered)
    stdout += b"\n\n\n** Output written to file " + out_name + b"\n\n\n"
    return report, stdout, R.warnings, 0


def mask_date(report):
    """Replaces the date line (the tenth line) of a real report by DATE_LINE,
    when it has the ctime form."""
    lines = report.split(b"\n")
    if len(lines) > 10:
        line = lines[9] + b"\n"
        if DATE_RE.match(line):
            lines[9] = DATE_LINE[:-1]
    return b"\n".join(lines)


def selftest():
    """Worked examples of the analysis steps; raises AssertionError."""
    def struc_of(idx, s, c, calls=None):
        st = [COIL] * len(idx)
        for (s_, c_) in (calls or [(s, c)]):
            get_struc(idx, st, s_, c_)
        return "".join(LETTER[x].decode() for x in st)

    P, M = 1, -1
    assert struc_of([0, P, P, P, 0, 0, 0, 0], P, HELIX) == "CCCCCCCC"
    assert struc_of([0, P, P, P, 0, 0, 0, 0], P, BETA) == "CBBBCCCC"
    assert struc_of([0, M, M, M, 0, M, 0, 0, 0], M, HELIX) == "CHHHHCCCC"
    assert struc_of([0, P, P, P, P, 0, P, P, 0, 0, 0, 0], P,
                    HELIX) == "CHHHHHHHCCCC"
    assert struc_of([0, 0, P, P, 0, P, P, 0, 0], P, BETA) == "CCBBBBBCC"
    assert struc_of([0, P, P, P, M, P, P, P, 0, 0], P, HELIX) == "C" * 10
    two = [(P, BETA), (M, HELIX)]
    assert struc_of([0, P, P, P, 0, 0, M, M, M, M, 0, 0], 0, 0,
                    two) == "CBBBCCHHHHCC"
    assert struc_of([0, M, M, 0, M, M, 0, P, P, P, 0, 0], 0, 0,
                    two) == "CHHHHHCBBBCC"
    assert struc_of([0, 0, P, P, P, P, 0], P, HELIX) == "CCHHHHC"
    assert struc_of([0, P, P, P, 0, 0], P, BETA) == "CBBBCC"
    assert struc_of([0, P, 0], P, BETA) == "CCC"

    def vote(h, a, co, cb):
        if co == HELIX:
            v = COIL if cb == BETA else HELIX
        elif cb is not None:
            v = cb
        else:
            v = co
        return consensus_vote(h, a, v)
    H, B, C = HELIX, BETA, COIL
    assert vote(H, H, B, B) == H
    assert vote(B, H, H, B) == C
    assert vote(B, H, H, C) == H
    assert vote(B, H, H, None) == H
    assert vote(H, C, B, C) == C
    assert vote(B, C, B, None) == B
    assert vote(B, C, C, B) == B

    assert 4.35 - 0.1 == 4.25 and 4.35 + 0.1 < 4.45
    assert Stream(b"1e ").scan_lf() == (OK, 1.0)
    assert Stream(b"0x1.8p1").scan_lf() == (OK, 3.0)
    st = Stream(b"N\nX")
    assert st.scan_lf()[0] == FAIL and st.p == 2
    st = Stream(b"+-5")
    assert st.scan_lf()[0] == FAIL and st.scan_lf() == (OK, -5.0)
    return True


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("data", help="the shift data file to read")
    ap.add_argument("libdir", help="directory holding zep.ha/.ca/.co/.cb")
    ap.add_argument("input_name", help="the data file name as typed after -i")
    ap.add_argument("report_name", help="the report name as typed after -o")
    ap.add_argument("-f", "--filtered", action="store_true")
    ap.add_argument("--write-report", metavar="PATH",
                    help="write the expected report bytes here")
    if argv is None:
        argv = sys.argv[1:]
    if argv == ["--selftest"]:
        selftest()
        print("selftest passed")
        return 0
    a = ap.parse_args(argv)
    with open(a.data, "rb") as f:
        data = f.read()
    try:
        report, out, err, status = run(data, a.libdir,
                                       os.fsencode(a.input_name),
                                       os.fsencode(a.report_name), a.filtered)
    except Undefined as u:
        sys.stderr.write("zep_oracle: no defined outcome: %s\n" % u)
        return 3
    if a.write_report:
        with open(a.write_report, "wb") as f:
            f.write(report)
    sys.stdout.buffer.write(out)
    sys.stderr.buffer.write(err)
    return status


if __name__ == "__main__":
    sys.exit(main())
