"""What the Python tests of the whole family share: a good input of each
companion program, and the way they count failures."""
import pathlib


def companion_inputs(source: pathlib.Path):
    """A real input each companion reads, by program."""
    return {
        "star2zep": source / "examples/bmr4974_ci2.str",
        "tab2zep": source / "examples/ci2_table.tab",
        "zep-prob": source / "lib/zep/SAMPLE/ci2_bmr4974.txt",
        "zep-plot": source / "tests/data/golden/expected/ci2_bmr4974.report",
        "zep-export": source / "tests/data/golden/expected/ci2_bmr4974.report",
    }


class Failures(list):
    """check(condition, what) prints and keeps each failed check."""

    def check(self, condition, what):
        if not condition:
            print("FAILED:", what)
            self.append(what)
