"""A failed run of any program of the family leaves an existing output as it
was and no temporary file behind: also where no temporary file can be made
beside the output (a folder the user cannot write, holding a file the user
can), and under a file-size limit (ulimit -f), which is a write error with
status 1 and a message, not a kill.

    failed_runs_test.py BINDIR SOURCE_DIR
"""
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from family import Failures, companion_inputs  # noqa: E402

BIN = pathlib.Path(sys.argv[1]).resolve()
SOURCE = pathlib.Path(sys.argv[2]).resolve()
FAILURES = Failures()
check = FAILURES.check
OLD = b"an old output that must survive\n"
GOLDEN = SOURCE / "tests/data/golden/expected/ci2_bmr4974.report"

# program: (arguments before "-o OUT", a good input, a bad input)
PROGRAMS = {
    "zep": (["-i"], SOURCE / "lib/zep/SAMPLE/ci2_bmr4974.txt", b"# RES HA\n1 A 4.1\n2 G x\n"),
    "star2zep": ([], SOURCE / "examples/bmr4974_ci2.str", b"data_x\nloop_\n_a\n"),
    "tab2zep": ([], SOURCE / "examples/ci2_table.tab", b"VARS RESID RESNAME ATOMNAME SHIFT\n1 A CA x\n"),
    "zep-prob": ([], SOURCE / "lib/zep/SAMPLE/ci2_bmr4974.txt", b"# RES HA\n1 A 4.1\n2 G x\n"),
    "zep-plot": ([], GOLDEN, b"not a report\n"),
    "zep-export": ([], GOLDEN, b"not a report\n"),
}




def as_user():
    """In the child: an ordinary user, for whom folder permissions bind."""
    if os.geteuid() == 0:
        os.setgid(65534)
        os.setuid(65534)


def run(program, argv, cwd, user=False, fsize=None):
    def setup():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        if fsize is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))
        if user:
            as_user()
    env = dict(os.environ, VELDMARK_LIB=str(SOURCE / "lib"), TERM="dumb")
    return subprocess.run([str(BIN / program)] + argv, cwd=cwd, capture_output=True, env=env,
                          stdin=subprocess.DEVNULL, preexec_fn=setup)


for program, (before, good, bad) in PROGRAMS.items():
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        folder = tmp / "out"
        folder.mkdir()
        out = folder / "result"
        inputs = tmp / "in"
        inputs.mkdir()
        shutil.copy(good, inputs / "good")
        (inputs / "bad").write_bytes(bad)
        os.chmod(tmp, 0o755)
        os.chmod(inputs, 0o755)
        for f in inputs.iterdir():
            os.chmod(f, 0o644)

        # A folder the user cannot write: no temporary file can be made there.
        out.write_bytes(OLD)
        os.chmod(out, 0o666)
        # As root the child becomes another user, for whom root's folder is
        # read-only; otherwise the folder is made read-only.
        os.chmod(folder, 0o755 if os.geteuid() == 0 else 0o555)
        failed = run(program, before + [str(inputs / "bad"), "-o", str(out)], tmp, user=True)
        check(failed.returncode == 1, f"{program} bad input, read-only folder: status {failed.returncode}")
        check(out.read_bytes() == OLD, f"{program} bad input, read-only folder: the output was changed")
        done = run(program, before + [str(inputs / "good"), "-o", str(out)], tmp, user=True)
        check(done.returncode == 0, f"{program} read-only folder: status {done.returncode} {done.stderr[-300:]!r}")
        check(out.read_bytes() not in (OLD, b""), f"{program} read-only folder: the output was not written")
        check(sorted(p.name for p in folder.iterdir()) == ["result"], f"{program} read-only folder: files left")
        os.chmod(folder, 0o755)

        # A file-size limit below the output's size.
        out.write_bytes(OLD)
        limited = run(program, before + [str(inputs / "good"), "-o", str(out)], tmp, fsize=200)
        check(limited.returncode == 1, f"{program} ulimit -f: status {limited.returncode} {limited.stderr[-300:]!r}")
        # zep's own message names the report, not the reason.
        check(b"File too large" in limited.stderr or program == "zep",
              f"{program} ulimit -f: message {limited.stderr[-300:]!r}")
        check(out.read_bytes() == OLD, f"{program} ulimit -f: the output was changed")
        check(sorted(p.name for p in folder.iterdir()) == ["result"], f"{program} ulimit -f: files left")

sys.exit(1 if FAILURES else 0)
