"""No program of the family writes its output over one of its inputs (also
an input given as "-" when standard input is a regular file), over the
model or over a reference table of the library: the run fails with status 1,
one message, and the file keeps its content.

    protected_outputs_test.py BINDIR SOURCE_DIR
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from family import Failures, companion_inputs  # noqa: E402

BIN = pathlib.Path(sys.argv[1]).resolve()
SOURCE = pathlib.Path(sys.argv[2]).resolve()
FAILURES = Failures()
check = FAILURES.check

INPUTS = {"zep": SOURCE / "lib/zep/SAMPLE/ci2_bmr4974.txt", **companion_inputs(SOURCE)}




for program, source in INPUTS.items():
    for case in ["the input", "the input through a link", "standard input", "the model", "a reference table"]:
        with tempfile.TemporaryDirectory() as tmp:
            tmp = pathlib.Path(tmp)
            lib = tmp / "lib"
            shutil.copytree(SOURCE / "lib/zep", lib / "zep", ignore=shutil.ignore_patterns("SAMPLE"))
            given = tmp / ("in" + source.suffix)
            shutil.copy(source, given)
            (tmp / "link").symlink_to(given.name)
            argv, stdin = {
                "the input": ([given, "-o", given], None),
                "the input through a link": ([given, "-o", tmp / "link"], None),
                "standard input": (["-", "-o", given], given),
                "the model": ([given, "-o", lib / "zep/zep.model"], None),
                "a reference table": ([given, "-o", lib / "zep/zep.cb"], None),
            }[case]
            if program == "zep":  # zep's own command line: -i DATA, and /dev/stdin for standard input
                argv = ["-i", "/dev/stdin" if argv[0] == "-" else argv[0]] + argv[1:]
            target = pathlib.Path(argv[-1])
            before = target.read_bytes()
            files = sorted(str(p.relative_to(tmp)) for p in tmp.rglob("*"))
            with open(stdin or os.devnull, "rb") as stream:
                result = subprocess.run([str(BIN / program)] + [str(a) for a in argv], stdin=stream,
                                        capture_output=True, env=dict(os.environ, VELDMARK_LIB=str(lib)),
                                        cwd=tmp)
            what = f"{program} ({case})"
            check(result.returncode == 1, f"{what}: status {result.returncode}")
            check(target.read_bytes() == before, f"{what}: the file was written over")
            ending = b"; choose another name\n       - program termination\n" if program == "zep" else \
                b"; choose another output file\n"
            check(result.stderr.endswith(ending), f"{what}: {result.stderr[-200:]!r}")
            check(sorted(str(p.relative_to(tmp)) for p in tmp.rglob("*")) == files, f"{what}: files left behind")

sys.exit(1 if FAILURES else 0)
