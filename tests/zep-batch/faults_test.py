#!/usr/bin/env python3
"""zep-batch keeps the family's promises where its shell script did not: a full disc, entries that
would share a folder, inputs where outputs go, options after the entries, odd option values, devices
and FIFOs as entries, a signal, an entry that takes too long, content told apart robustly, messages
on standard output, the model found without the tables, and several chains.

usage: faults_test.py ZEP_BATCH SOURCE_DIR  (VELDMARK_LIB in the environment)
"""
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def rows(folder):
    text = (folder / "summary.tsv").read_text()
    return [line.split("\t") for line in text.splitlines()[1:]]


def main():
    batch, source = sys.argv[1], pathlib.Path(sys.argv[2])
    ci2 = source / "lib/zep/SAMPLE/ci2_bmr4974.txt"
    star = source / "tests/star2zep/data/bmr4974_ci2.str"
    env = dict(os.environ)
    env.pop("ZEP_MODEL", None)

    def run(args, cwd, **kw):
        return subprocess.run([batch] + [str(a) for a in args], capture_output=True, text=True, cwd=cwd,
                              env=kw.pop("env", env), stdin=subprocess.DEVNULL, **kw)

    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)

        # A full disc (a file-size limit): the entries fail with a message, nothing runs in DIR itself,
        # the old summary.tsv stays whole, and the exit status is 1.
        disc = tmp / "disc"
        disc.mkdir()
        (disc / "summary.tsv").write_text("old summary\n")
        # Room for no data file (4 KB and more) and not for the summary of twelve failed entries.
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (1500, 1500))
        r = run(["-o", disc] + sorted((source / "lib/zep/SAMPLE").glob("*.txt")) * 2, tmp, preexec_fn=limit)
        check(r.returncode == 1, f"full disc: status {r.returncode}")
        check((disc / "summary.tsv").read_text() == "old summary\n", "full disc: the old summary was replaced")
        check("summary.tsv: cannot write: File too large" in r.stderr, f"full disc: stderr {r.stderr!r}")
        check(sorted(p.name for p in disc.iterdir() if p.is_file()) == ["summary.tsv"],
              f"full disc: files in DIR itself: {sorted(p.name for p in disc.iterdir())}")
        check(not [p for p in disc.rglob("*") if ".zep-batch" in p.name or p.name.startswith(".")],
              "full disc: temporaries left")
        r = run(["-o", disc, ci2], tmp, preexec_fn=limit)
        got = rows(disc)
        check(r.returncode == 1 and got[0][-1] == f"zep-batch: {disc}/ci2_bmr4974/ci2_bmr4974.txt: cannot write: "
              "File too large", f"full disc, one entry: {r.returncode} {got}")

        # Entries that would share a folder get one each.
        names = tmp / "names"
        for rel in ("t_3.txt", "t.txt", "t/x.txt", "u/x.txt"):
            (names / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(ci2, names / rel)
        r = run(["-o", "out", "t_3.txt", "t.txt", "t/x.txt", "u/x.txt"], names)
        got = rows(names / "out")
        check(r.returncode == 0 and [row[0] for row in got] == ["t_3", "t", "t_2", "u"] and
              all(row[-1] == "ok" for row in got), f"names: {r.returncode} {got}")

        # An input where an output would go is refused, not written over.
        clash = tmp / "clash"
        (clash / "x").mkdir(parents=True)
        (clash / "y").mkdir()
        (clash / "z").mkdir()
        shutil.copy(ci2, clash / "x/x.log")
        shutil.copy(ci2, clash / "y/y.tsv")
        shutil.copy(ci2, clash / "z/z.pml")
        r = run(["x/x.log", "y/y.tsv", "z/z.pml"], clash)
        check(r.returncode == 1, f"clash: status {r.returncode}")
        check(all((clash / f).read_bytes() == ci2.read_bytes() for f in ("x/x.log", "y/y.tsv", "z/z.pml")),
              "clash: an input was written over")
        statuses = [row[-1] for row in rows(clash)]
        check(all("is an entry of the batch; choose another output file" in s for s in statuses),
              f"clash: statuses {statuses}")

        # Options after the entries are options; -o takes its name as it is.
        r = run([ci2, "-o", "results", "-j", "2"], tmp)
        check(r.returncode == 0 and (tmp / "results/summary.tsv").is_file(), f"options after: {r.returncode}")
        r = run(["-o", "lined\n", ci2], tmp)
        check(r.returncode == 0 and (tmp / "lined\n/summary.tsv").is_file() and not (tmp / "lined").exists(),
              f"-o with a line break: {r.returncode} {r.stderr!r}")

        # Bad values are refused at once, before anything is made.
        for args, want in [(["-j", ""], "option '-j' needs a value"),
                           (["-j", "99999999999999999999"], "-j takes a whole number"),
                           (["-j", "2x"], "-j takes a whole number"),
                           (["--timeout", "0"], "--timeout takes a whole number")]:
            start = time.monotonic()
            r = run(args + ["-o", "never", ci2], tmp)
            check(r.returncode == 2 and want in r.stderr and not (tmp / "never").exists() and
                  time.monotonic() - start < 5, f"{args}: {r.returncode} {r.stderr!r}")

        # A device or a FIFO as an entry fails that entry at once.
        fifo = tmp / "fifo"
        os.mkfifo(fifo)
        start = time.monotonic()
        r = run(["-o", "dev", "/dev/zero", fifo, ci2], tmp, timeout=30)
        got = rows(tmp / "dev")
        check(r.returncode == 1 and time.monotonic() - start < 10, f"devices: {r.returncode}")
        check([row[-1] for row in got][:2] == ["zep-batch: /dev/zero: is not a regular file (a device, FIFO or socket)",
                                               f"zep-batch: {fifo}: is not a regular file (a device, FIFO or socket)"]
              and got[2][-1] == "ok", f"devices: {got}")

        # Content: a bare shift loop is an NMR-STAR entry; a data file whose preamble begins with data_
        # is a data file; a name that begins with '-' is an entry after --.
        lines = star.read_text().splitlines(keepends=True)
        begin = next(i for i, l in enumerate(lines) if l.strip() == "_Atom_chem_shift.ID") - 1
        end = next(i for i in range(begin, len(lines)) if lines[i].strip() == "stop_") + 1
        (tmp / "bare.str").write_text("".join(lines[begin:end]))
        (tmp / "-data.txt").write_text("data_ collected at 600 MHz\n" + ci2.read_text())
        r = run(["-o", "kinds", "bare.str", "--", "-data.txt"], tmp)
        got = rows(tmp / "kinds")
        check(r.returncode == 0 and [row[-1] for row in got] == ["ok", "ok"] and got[0][2] == "63",
              f"kinds: {r.returncode} {got} {r.stderr!r}")

        # zep's message on standard output (no library) is the status.
        r = run(["-o", "nolib", ci2], tmp, env=dict(env, VELDMARK_LIB=str(tmp / "nowhere")))
        got = rows(tmp / "nolib")
        check(r.returncode == 1 and got[0][-1].startswith(f"zep: Cannot find the zep library files in {tmp}/nowhere/zep"),
              f"no library: {got}")

        # The literature tables have no model beside them: the model is found all the same.
        r = run(["-o", "literature", ci2], tmp, env=dict(env, VELDMARK_LIB=str(source / "lib/literature")))
        got = rows(tmp / "literature")
        check(r.returncode == 0 and got[0][-1] == "ok" and got[0][9] != "", f"literature: {r.returncode} {got}")

        # Every chain of a NEF file with --all-chains.
        nef = source.parent / "shared/data/nef/Commented_Example_v1_1.nef"
        if nef.is_file():
            r = run(["--all-chains", "-o", "chains", nef], tmp)
            got = rows(tmp / "chains")
            check(r.returncode == 0 and [row[0] for row in got] == ["Commented_Example_v1_1_A", "Commented_Example_v1_1_W"],
                  f"chains: {r.returncode} {got}")

        # A long entry: a shift loop of about 120 MB, seconds of work in any build.
        body = "".join(lines[begin + 25:end - 1])
        (tmp / "long.str").write_text("".join(lines[begin:begin + 25]) + body * max(1, (120 << 20) // len(body)) + "stop_\n")

        # ... past --timeout: that entry fails with a message, the others go on.
        r = run(["--timeout", "1", "-o", "slow", "long.str", ci2], tmp, timeout=120)
        got = rows(tmp / "slow")
        check(r.returncode == 1 and got[0][-1].startswith("zep-batch: stopped after 1 s in step ") and
              got[0][-1].endswith("(--timeout): the entry took too long") and got[1][-1] == "ok",
              f"timeout: {r.returncode} {got}")

        # ... and SIGTERM while it runs: the batch ends within a second, keeps the old summary, leaves
        # no temporary file and no process behind.
        stop = tmp / "stop"
        stop.mkdir()
        (stop / "summary.tsv").write_text("old summary\n")
        p = subprocess.Popen([batch, "-j", "2", "-o", str(stop), "long.str", "long.str", "long.str", str(ci2)],
                             cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                             start_new_session=True)
        time.sleep(0.5)
        start = time.monotonic()
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=30)
        took = time.monotonic() - start
        check(p.returncode == 1 and took < 1.5, f"SIGTERM: status {p.returncode} after {took:.2f} s")
        check(err.startswith("zep-batch: stopped by a signal"), f"SIGTERM: stderr {err!r}")
        check((stop / "summary.tsv").read_text() == "old summary\n", "SIGTERM: summary replaced")
        left = [str(q) for q in stop.rglob("*") if q.name.startswith(".")]
        check(not left, f"SIGTERM: temporaries left {left}")
        time.sleep(0.2)
        try:
            os.killpg(p.pid, 0)
            check(False, "SIGTERM: processes of the batch still running")
        except ProcessLookupError:
            pass

    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
