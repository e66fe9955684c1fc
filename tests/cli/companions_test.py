"""Every companion program reads its command line the same way: options
before or after the file name, "--" before a file name that begins with
"-", "-" for standard input, and an unknown option answered with status 2,
one line naming it and the usage line.

    companions_test.py BINDIR SOURCE_DIR
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from family import Failures, companion_inputs  # noqa: E402


def run(argv, cwd, stdin=None):
    return subprocess.run(argv, cwd=cwd, input=stdin, capture_output=True,
                          env=dict(os.environ, VELDMARK_LIB=str(SOURCE / "lib")))




BIN = pathlib.Path(sys.argv[1]).resolve()
SOURCE = pathlib.Path(sys.argv[2]).resolve()
FAILURES = Failures()
check = FAILURES.check
INPUTS = companion_inputs(SOURCE)

with tempfile.TemporaryDirectory() as tmp:
    tmp = pathlib.Path(tmp)
    for program, source in INPUTS.items():
        exe = str(BIN / program)
        # A file name that looks like an option, reached only after "--".
        shutil.copy(source, tmp / "-in")
        reference = run([exe, str(source)], tmp)
        check(reference.returncode == 0, f"{program} FILE: status {reference.returncode}")
        dash = run([exe, "./-in"], tmp)
        orders = {
            "option before": ([exe, "-o", "out", str(source)], reference),
            "option after": ([exe, str(source), "-o", "out"], reference),
            "--output=": ([exe, str(source), "--output=out"], reference),
            "-- before a dash name": ([exe, "-o", "out", "--", "-in"], dash),
        }
        for order, (argv, expected) in orders.items():
            result = run(argv, tmp)
            out = tmp / "out"
            check(result.returncode == 0, f"{program} ({order}): status {result.returncode} {result.stderr!r}")
            check(out.exists() and out.read_bytes() == expected.stdout, f"{program} ({order}): output differs")
            out.unlink(missing_ok=True)
        piped = run([exe, "-", "-o", "-"], tmp, stdin=source.read_bytes())
        check(piped.returncode == 0 and piped.stdout != b"", f"{program} - -o -: status {piped.returncode}")
        usage = run([exe, "--help"], tmp).stdout.split(b"\n")[0]
        check(usage.startswith(b"Usage: " + program.encode() + b" "), f"{program} --help: {usage!r}")
        for argv, problem in [
            ([str(source), "--frobnicate"], b"unknown option '--frobnicate'"),
            ([str(source), "-o"], b"option '-o' needs a value"),
            ([str(source), str(source)], None),
        ]:
            result = run([exe] + argv, tmp)
            lines = result.stderr.split(b"\n")
            check(result.returncode == 2, f"{program} {argv[1:]}: status {result.returncode}")
            check(result.stdout == b"", f"{program} {argv[1:]}: wrote to standard output")
            check(len(lines) == 3 and lines[2] == b"" and lines[1] == usage,
                  f"{program} {argv[1:]}: standard error {result.stderr!r}")
            if problem is not None:
                check(lines[0] == program.encode() + b": " + problem, f"{program}: {lines[0]!r}")
        for f in tmp.iterdir():
            f.unlink()

# Help or a version that cannot be written is a failure, not a success.
for program in list(INPUTS) + ["zep-batch"]:
    for option in ["--help", "--version"]:
        with open("/dev/full", "wb") as full:
            result = subprocess.run([str(BIN / program), option], stdout=full, stderr=subprocess.PIPE)
        check(result.returncode == 1 and result.stderr != b"", f"{program} {option} > /dev/full: "
              f"status {result.returncode} {result.stderr!r}")

sys.exit(1 if FAILURES else 0)
