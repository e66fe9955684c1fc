#!/usr/bin/env python3
"""Differential test: the zep binary against the independent model in
zep_oracle.py, on generated inputs (gen_inputs.py).

    differential.py ZEP_BINARY [-n 300] [--seed 1] [--lib DIR] [--keep DIR]

Each case runs in its own directory with -i/-o (and sometimes -f), stdin
from /dev/null, TERM=dumb and VELDMARK_LIB pointing at the parent of the
library directory.  Report bytes (date line masked), stdout, stderr and the
exit status must agree.  On a mismatch the case's files are kept and the
first differing line is printed.  Exit status 0 only when every case agrees.
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import gen_inputs   # noqa: E402
import zep_oracle   # noqa: E402


def first_difference(expected, actual):
    e = expected.split(b"\n")
    a = actual.split(b"\n")
    for i in range(max(len(e), len(a))):
        le = e[i] if i < len(e) else None
        la = a[i] if i < len(a) else None
        if le != la:
            return i + 1, le, la
    return None


def run_case(idx, seed, binary, lib, workroot):
    case = gen_inputs.make_case(seed, lib["bands"])
    d = os.path.join(workroot, "case%04d" % idx)
    gen_inputs.write_case(case, d)
    if case.lib is not None:
        libparent = os.path.join(d, "lib")
    else:
        libparent = lib["parent"]
    libdir = os.path.join(libparent, "zep")
    args = gen_inputs.argv_for(case)
    env = {k: v for k, v in os.environ.items() if k != "VELDMARK_LIB"}
    env["VELDMARK_LIB"] = libparent
    env["TERM"] = "dumb"
    try:
        exp = zep_oracle.run(case.data, libdir,
                             os.fsencode(case.in_name),
                             os.fsencode(case.out_name), case.filtered)
    except zep_oracle.Undefined as u:
        return idx, seed, case, d, "skipped", str(u)
    try:
        p = subprocess.run([binary] + args, cwd=d, env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=20)
        out, err, status = p.stdout, p.stderr, p.returncode
    except subprocess.TimeoutExpired:
        out, err, status = b"", b"(timed out)", None
    rpath = os.path.join(d, case.out_name)
    report = None
    if os.path.exists(rpath):
        with open(rpath, "rb") as f:
            report = f.read()
    e_report, e_out, e_err, e_status = exp
    problems = []
    if status != e_status:
        problems.append("exit status: expected %s, got %s" % (e_status, status))
    for what, e, a in (("stdout", e_out, out), ("stderr", e_err, err)):
        if e != a:
            ln, le, la = first_difference(e, a)
            problems.append("%s differs at line %d:\n  expected %r\n  actual   %r"
                            % (what, ln, le, la))
    if e_report is None:
        # A failed run writes no report (none existed before it).
        if report is not None:
            problems.append("report file %s was written by a failed run"
                            % case.out_name)
    elif report is None:
        problems.append("report file %s was not created" % case.out_name)
    else:
        masked = zep_oracle.mask_date(report)
        if masked != e_report:
            ln, le, la = first_difference(e_report, masked)
            problems.append("report differs at line %d:\n  expected %r\n"
                            "  actual   %r" % (ln, le, la))
    if problems:
        with open(os.path.join(d, "expected.report"), "wb") as f:
            f.write(e_report or b"")
        with open(os.path.join(d, "expected.stdout"), "wb") as f:
            f.write(e_out)
        with open(os.path.join(d, "expected.stderr"), "wb") as f:
            f.write(e_err)
        with open(os.path.join(d, "actual.stdout"), "wb") as f:
            f.write(out)
        with open(os.path.join(d, "actual.stderr"), "wb") as f:
            f.write(err)
        with open(os.path.join(d, "command.txt"), "w") as f:
            f.write("cd %s && TERM=dumb VELDMARK_LIB=%s %s %s\n" % (
                d, libparent, binary,
                " ".join("'%s'" % a for a in args)))
        return idx, seed, case, d, "mismatch", "\n".join(problems)
    shutil.rmtree(d, ignore_errors=True)
    if e_status != 0:
        outcome = "error"
    else:
        body = e_report.split(b"Secondary Structure Summary")[0]
        outcome = "report" + (" H" if b" H " in body else "") + \
            (" B" if b" B " in body else "")
    return idx, seed, case, d, "agree", outcome


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("-n", type=int, default=300, help="number of cases")
    ap.add_argument("--seed", type=int, default=1,
                    help="base seed; case i uses seed*100000+i")
    ap.add_argument("--lib", default=os.path.join(HERE, "..", "..", "lib",
                                                  "zep"),
                    help="the real library directory (holding zep.ha ...)")
    ap.add_argument("--keep", help="directory for the cases (kept); "
                    "default: a new temporary directory, removed when "
                    "every case agrees")
    ap.add_argument("-j", "--jobs", type=int, default=2)
    ap.add_argument("-v", "--verbose", action="store_true")
    a = ap.parse_args()

    binary = os.path.abspath(a.binary)
    if not os.access(binary, os.X_OK):
        print("differential: no executable at %s" % binary)
        return 2
    libdir = os.path.abspath(a.lib)
    lib = {"parent": os.path.dirname(libdir),
           "bands": gen_inputs.parse_lib(libdir)}
    if os.path.basename(libdir) != "zep":
        print("differential: the library directory must be named zep")
        return 2
    if a.keep:
        workroot = os.path.abspath(a.keep)
        os.makedirs(workroot, exist_ok=True)
    else:
        workroot = tempfile.mkdtemp(prefix="zep-differential-")

    t0 = time.time()
    counts = {"agree": 0, "mismatch": 0, "skipped": 0}
    kinds = {}
    outcomes = {"report": 0, "helix": 0, "strand": 0, "error": 0}
    with concurrent.futures.ThreadPoolExecutor(max(1, a.jobs)) as pool:
        futs = [pool.submit(run_case, i, a.seed * 100000 + i, binary, lib,
                            workroot) for i in range(a.n)]
        for fut in futs:
            idx, seed, case, d, verdict, detail = fut.result()
            counts[verdict] += 1
            kinds[case.kind] = kinds.get(case.kind, 0) + 1
            if verdict == "mismatch":
                print("MISMATCH case %d (seed %d, kind %s, args %s)" % (
                    idx, seed, case.kind, " ".join(gen_inputs.argv_for(case))))
                print("  notes: %s" % ", ".join(sorted(set(case.notes))))
                print("  files kept in %s" % d)
                for line in detail.splitlines():
                    print("  " + line)
            elif verdict == "skipped":
                print("skipped case %d (seed %d): %s" % (idx, seed, detail))
            else:
                if detail == "error":
                    outcomes["error"] += 1
                else:
                    outcomes["report"] += 1
                    outcomes["helix"] += " H" in detail
                    outcomes["strand"] += " B" in detail
                if a.verbose:
                    print("ok case %d (%s)" % (idx, case.kind))
    dt = time.time() - t0
    print("differential: %d agree, %d mismatch, %d skipped of %d cases "
          "in %.1f s" % (counts["agree"], counts["mismatch"],
                         counts["skipped"], a.n, dt))
    print("  kinds: " + ", ".join("%s %d" % kv for kv in sorted(kinds.items())))
    print("  agreed runs: %(report)d with a report (%(helix)d showing a helix,"
          " %(strand)d a strand), %(error)d ending in an error" % outcomes)
    if counts["mismatch"] == 0 and not a.keep:
        shutil.rmtree(workroot, ignore_errors=True)
    elif counts["mismatch"]:
        print("  cases kept under %s" % workroot)
    return 0 if counts["mismatch"] == 0 and counts["skipped"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
