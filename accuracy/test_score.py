#!/usr/bin/env python3
"""The benchmark's scoring on a handmade report and DSSP file: matching by residue number, '?' left
out, NA columns left out, Q3, mean Q3, precision, recall and the confusion table."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import zepsim  # noqa: E402

REPORT = """#
#     A       HA       CA       CO       CB       Consensus
#
5     M       0 C      0 C      NA       0 C         0 C 
6     K      -1 H      1 H      NA      -1 C        -1 H 
7     T      -1 H      1 H      NA       0 C        -1 H 
8     E      -1 H      1 H      NA       0 C        -1 H 
9     W       1 B     -1 B      NA       1 B         1 B 
10    P       0 C      0 C      NA       0 C         0 C 
# 
"""

DSSP = """# header
#bmrb_num aa auth_num pdb_num ss8 ss3
4 X . 3 - C
5 M . 4 H H
6 K . 5 H H
7 T . 6 H H
8 E . 7 ? ?
9 W . 8 E B
10 P . 9 E B
"""


class ScoreTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        rep = os.path.join(self.tmp.name, "r")
        dssp = os.path.join(self.tmp.name, "d")
        with open(rep, "w") as f:
            f.write(REPORT)
        with open(dssp, "w") as f:
            f.write(DSSP)
        self.letters = common.report_letters(zepsim.read_report(rep))
        self.dssp = common.read_dssp(dssp)

    def tearDown(self):
        self.tmp.cleanup()

    def test_reading(self):
        # residue 8 has no coordinates; residue 4 is not in the report (and is not scored)
        self.assertEqual(self.dssp, {4: "C", 5: "H", 6: "H", 7: "H", 9: "B", 10: "B"})
        self.assertIsNone(self.letters["CO"])
        self.assertEqual(self.letters["HA"][6], "H")

    def test_scores(self):
        s = common.new_scores()
        common.score_letters(s, "p", self.letters, self.dssp)
        cons = s["Consensus"]
        # scored: 5 (H->C), 6 (H->H), 7 (H->H), 9 (B->B), 10 (B->C)
        self.assertEqual(cons.total(), 5)
        self.assertEqual(cons.correct(), 3)
        self.assertAlmostEqual(cons.q3(), 60.0)
        self.assertEqual(cons.conf["H"], {"H": 2, "B": 0, "C": 1})
        self.assertEqual(cons.conf["B"], {"H": 0, "B": 1, "C": 1})
        self.assertAlmostEqual(cons.precision("H"), 100.0)
        self.assertAlmostEqual(cons.recall("H"), 200.0 / 3)
        self.assertAlmostEqual(cons.precision("C"), 0.0)
        self.assertAlmostEqual(cons.recall("B"), 50.0)
        # CB never says H: its H precision is undefined
        self.assertNotEqual(s["CB"].precision("H"), s["CB"].precision("H"))
        self.assertEqual(s["CB"].correct(), 1)
        # CO shown as NA: the protein is left out of that column
        self.assertEqual(s["CO"].total(), 0)
        self.assertEqual(s["CO"].skipped, [("p", 6)])

    def test_mean_q3_is_per_protein(self):
        s = common.new_scores()
        common.score_letters(s, "p", self.letters, self.dssp)
        one = {5: "H"}  # a second protein, one residue, wrong
        common.score_letters(s, "q", self.letters, one)
        cons = s["Consensus"]
        self.assertAlmostEqual(cons.q3(), 50.0)  # 3 of 6 pooled
        self.assertAlmostEqual(cons.mean_q3(), 30.0)  # (60 + 0) / 2


if __name__ == "__main__":
    unittest.main()
