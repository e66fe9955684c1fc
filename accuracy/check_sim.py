#!/usr/bin/env python3
"""Checks zepsim.py (the fitter's copy of ZEP's analysis) against the zep binary.

    python3 accuracy/check_sim.py BUILD_DIR

For every benchmark protein and several libraries (literature, shipped, each fold's, and three with
every center and half width moved at random, fixed seed), the structure letters of every column must
be the same as in the binary's report. Exit status 1 on any difference."""

import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import zepsim  # noqa: E402


def main():
    build = sys.argv[1]
    star2zep = os.path.join(build, "bin", "star2zep")
    zep = os.path.join(build, "bin", "zep")
    ddir = common.data_dir()
    prots = common.proteins(ddir)
    libs = [os.path.join(common.REPO, "lib", "literature"), os.path.join(common.REPO, "lib")]
    libs += [os.path.join(common.REPO, "accuracy", "folds", "fold-%d" % k) for k in range(common.NFOLDS)]
    libs = [d for d in libs if os.path.isfile(os.path.join(d, "zep", "zep.ha"))]
    bad = checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        rng = random.Random(20240601)
        lit = zepsim.read_library(libs[0] + "/zep")
        heads = zepsim.read_headings(libs[0] + "/zep")
        for j in range(3):
            root = os.path.join(tmp, "random-%d" % j)
            os.makedirs(root + "/zep")
            moved = {n: {c: (round(v[0] + rng.uniform(-1, 1), 2), round(v[1] * rng.uniform(0.5, 1.5), 2))
                         for c, v in t.items()} for n, t in lit.items()}
            zepsim.write_library(root + "/zep", moved, heads)
            libs.append(root)
        for name, _ in prots:
            data = os.path.join(tmp, name + ".txt")
            common.convert(star2zep, os.path.join(ddir, "proteins", name, "entry.str"), data)
            prot = zepsim.Protein(*zepsim.read_data(data))
            for root in libs:
                want = common.report_letters(common.run_zep(zep, root, data, os.path.join(tmp, "r")))
                tables = zepsim.tables_by_code(zepsim.read_library(root + "/zep"))
                got = common.sim_letters(prot, prot.analyse(tables))
                checked += 1
                if got != want:
                    bad += 1
                    print("differs: %s with %s" % (name, root))
    print("check_sim: %d protein/library pairs, %d differ" % (checked, bad))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
