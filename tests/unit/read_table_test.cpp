// read_shifts_tables and read_table: table files written into a
// temporary library directory, the rows that land in the tables, the exact
// error blocks, and the shipped library tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "driver/main.h"
#include "driver/state.h"
#include "input/readers.h"
#include "support/capture.h"
#include "support/error_text.h"
#include "support/reset_state.h"
#include "support/run_zep.h"

namespace {

// A temporary library directory, removed with everything in it.
class LibDir {
 public:
  // The directory is made once, when the object is built, and each test or case builds its own
  // LibDir. Table files written for one case therefore never reach the next. Copying is deleted,
  // so only one object ever owns a path and its destructor is the only one to remove it.
  LibDir() : path_(make_temp_dir()) {}
  // remove_all deletes the directory and every table file written into it. This happens when the
  // enclosing scope ends, and that includes the early return of a failed ASSERT.
  ~LibDir() { std::filesystem::remove_all(path_); }
  LibDir(const LibDir &) = delete;
  LibDir &operator=(const LibDir &) = delete;
  const std::string &path() const { return path_; }
  // Joins with a single '/': a path "D" and the name "zep.ca" give "D/zep.ca". The open and
  // NUL-byte error tests build the same form and compare against it.
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  // Writes under the directory's own path, so read_shifts_tables finds the file once prepare has
  // put path() into libPath.
  void write(const std::string &name, const std::string &text) const { write_file(file(name), text); }

 private:
  // Fixed at construction; path() hands out a reference to it, so it must not change while a test
  // holds that reference.
  std::string path_;
};

// Fresh state with the given positions (HA, CA, CO, CB) and libPath.
void prepare(int ha, int ca, int co, int cb, const std::string &lib) {
  // The positions are assigned after init, so whatever init leaves in them is replaced. As in the
  // read_data cases, -1 marks a nucleus as absent and any other value as present.
  reset_state_for_testing();
  init();
  HApos = ha;
  CApos = ca;
  COpos = co;
  CBpos = cb;
  // snprintf copies at most sizeof libPath - 1 characters and always ends the string. A lib longer
  // than the buffer is shortened instead of written past its end.
  snprintf(libPath, sizeof libPath, "%s", lib.c_str());
}

using Rows = std::map<int, std::pair<double, double>>;  // code -> center, halfWidth

// Checks all NUM_AA_CODES rows, not only the listed ones. A row the reader wrote under a code the
// case did not expect therefore fails as well.
void expect_table(const RefEntry *table, const Rows &rows) {
  for (int code = 0; code < NUM_AA_CODES; code++) {
    SCOPED_TRACE("row " + std::to_string(code));
    auto it = rows.find(code);
    // A code with no entry in rows must hold 0.0 for both center and halfWidth, which is what a
    // row that was never read keeps.
    double center = it == rows.end() ? 0.0 : it->second.first;
    double halfWidth = it == rows.end() ? 0.0 : it->second.second;
    EXPECT_EQ(table[code].center, center);
    EXPECT_EQ(table[code].halfWidth, halfWidth);
  }
}

// An empty map expects every row at 0.0. A table whose file must never be opened is checked this
// way.
void expect_all_zero(const RefEntry *table) { expect_table(table, {}); }

// Amino-acid codes by letter, for readable expectations.
int c(char letter) { return static_cast<int>(strchr("ACDEFGHIKLMNPQRSTVWYBO", letter) - "ACDEFGHIKLMNPQRSTVWYBO"); }

}  // namespace

// ---------------------------------------------------------------------------
// Which files are read

TEST(ReadShiftsTables, OnlyThePresentNucleiAreRead) {
  LibDir lib;
  lib.write("zep.ca", "CA table\nA 52.5 0.8\n");
  lib.write("zep.cb", "CB table\nA 19.2 0.55\n");
  // No zep.ha and no zep.co: they must not be opened.
  prepare(-1, 0, -1, 1, lib.path());
  // Runs in the test process itself, not in a child. If the missing zep.ha or zep.co were opened,
  // the run would exit with status 1 and the test would die, so finishing here shows neither was
  // tried.
  read_shifts_tables();
  expect_all_zero(HAshift);
  expect_table(CAshift, {{c('A'), {52.5, 0.8}}});
  expect_all_zero(COshift);
  expect_table(CBshift, {{c('A'), {19.2, 0.55}}});
}

TEST(ReadShiftsTables, EachFileGoesToItsOwnTable) {
  LibDir lib;
  // Each file holds a different code. A row that lands in the wrong table then shows up as a
  // nonzero entry under a code that table should not have.
  lib.write("zep.ha", "h x\nA 1 0.1\n");
  lib.write("zep.ca", "h x\nC 2 0.2\n");
  lib.write("zep.co", "h x\nD 3 0.3\n");
  lib.write("zep.cb", "h x\nE 4 0.4\n");
  // The positions run in reverse, HA 3 down to CB 0. A reader that picked files by column value
  // rather than by nucleus would put the rows in the wrong tables.
  prepare(3, 2, 1, 0, lib.path());
  read_shifts_tables();
  expect_table(HAshift, {{c('A'), {1, 0.1}}});
  expect_table(CAshift, {{c('C'), {2, 0.2}}});
  expect_table(COshift, {{c('D'), {3, 0.3}}});
  expect_table(CBshift, {{c('E'), {4, 0.4}}});
}

TEST(ReadShiftsTables, NoNucleusPresentReadsNothing) {
  // With every position -1 the library path is never used. Had any file been opened under the
  // nonexistent directory, the test process would have ended.
  prepare(-1, -1, -1, -1, "/nonexistent/library");
  read_shifts_tables();
  for (const RefEntry *t : {HAshift, CAshift, COshift, CBshift}) expect_all_zero(t);
}

TEST(ReadShiftsTables, EveryTableStreamIsClosed) {
  LibDir lib;
  for (const char *name : {"zep.ha", "zep.ca", "zep.co", "zep.cb"}) lib.write(name, "h x\nA 1 0.1\n");
  prepare(0, 1, 2, 3, lib.path());
  // dup(0) returns the lowest free descriptor, and closing it at once records that number without
  // holding it. A table stream left open would take that number, and the dup after the call would
  // return a higher one.
  int before = dup(0);
  close(before);
  read_shifts_tables();
  int after = dup(0);
  close(after);
  // The lowest free descriptor is the same: no table file was left open.
  EXPECT_EQ(after, before);
}

TEST(ReadShiftsTables, MissingFileEndsWithCode1AndTheFullPath) {
  LibDir lib;
  lib.write("zep.ha", "h x\nA 1 0.1\n");
  // HA is read first; CA's file is missing; CO's is never tried.
  RunResult r = run_in_child([&] {
    // prepare runs inside the child, so the state it sets and the exit of read_shifts_tables stay
    // out of the test process.
    prepare(0, 1, 2, -1, lib.path());
    read_shifts_tables();
  });
  // CO's position is set too, yet only CA's path is named. The run ends at the first missing file,
  // named with its full path.
  EXPECT_EQ(r.err, open_error(lib.path() + "/zep.ca"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

TEST(ReadShiftsTables, PathOf255CharactersIsTriedAnd256IsRefused) {
  // "/zep.ca" is 7 characters. A 248-character libPath gives a 255-character
  // path, which is tried (and here does not exist); one more is refused.
  std::string lib248 = "/nonexistent" + std::string(236, 'd');
  // "/nonexistent" is 12 characters, and 12 + 236 = 248. Adding "/zep.ca" gives 255, the longest
  // path that is still tried.
  ASSERT_EQ(lib248.size(), 248u);
  RunResult tried = run_in_child([&] {
    prepare(-1, 0, -1, -1, lib248);
    read_shifts_tables();
  });
  EXPECT_EQ(tried.err, open_error(lib248 + "/zep.ca"));
  EXPECT_EQ(tried.status, 1);

  RunResult refused = run_in_child([&] {
    // One more 'd' makes the path 256 characters. It is refused with its own message before any
    // open, not with an open error.
    prepare(-1, 0, -1, -1, lib248 + "d");
    read_shifts_tables();
  });
  EXPECT_EQ(refused.err, general_error("read_table", "library path too long"));
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.status, 1);

  // A libPath near its 511-character limit is refused the same way.
  RunResult longest = run_in_child([&] {
    // Only CB is present here, so the refusal holds whichever table's path is built, not only
    // CA's.
    prepare(-1, -1, -1, 0, std::string(511, 'd'));
    read_shifts_tables();
  });
  EXPECT_EQ(longest.err, general_error("read_table", "library path too long"));
  EXPECT_EQ(longest.status, 1);
}

// ---------------------------------------------------------------------------
// The table file format, through read_shifts_tables (file opened by name)

TEST(ReadTable, RowsHeadingsAndEnds) {
  struct TableCase {
    std::string what;
    std::string text;
    Rows rows;
  };
  // Each case writes only zep.ca and sets only CA's position, and expect_table checks all 22 rows
  // of CAshift. A row eaten by the heading attempt or by a skipped line shows up as a code missing
  // from rows that stays at 0.0.
  const TableCase cases[] = {
      {"heading and rows in table order",
       "C-alpha_reference_band  code  center_ppm  half_width_ppm\nA 52.53 0.80\nC 58.49 0.80\n",
       {{c('A'), {52.53, 0.80}}, {c('C'), {58.49, 0.80}}}},
      {"rows in any order, B and O, only the first letter counts (Trp is T)",
       "heading line\nO 56.7 0.8\nB 57.0 0.8\nTrp 57.5 0.8\nA1 52.5 0.8\n",
       {{c('O'), {56.7, 0.8}}, {c('B'), {57.0, 0.8}}, {c('T'), {57.5, 0.8}}, {c('A'), {52.5, 0.8}}}},
      {"no heading: the first line's row is not stored",
       "A 52.5 0.8\nC 58.5 0.8\nD 54.2 0.8\n",
       {{c('C'), {58.5, 0.8}}, {c('D'), {54.2, 0.8}}}},
      {"a single-token heading: the second line's row is not stored either",
       "Heading\nA 52.5 0.8\nC 58.5 0.8\n",
       {{c('C'), {58.5, 0.8}}}},
      {"a heading whose second token is not a number: the row on line 2 is stored",
       "Heading text\nA 52.5 0.8\nC 58.5 0.8\n",
       {{c('A'), {52.5, 0.8}}, {c('C'), {58.5, 0.8}}}},
      {"the heading attempt runs on into line 2 while it reads numbers",
       "Heading 1.0\n2.0 rest of line two\nA 52.5 0.8\n",
       {{c('A'), {52.5, 0.8}}}},
      {"a heading of a token and two numbers is not stored", "A 1.0 2.0\nC 58.5 0.8\n", {{c('C'), {58.5, 0.8}}}},
      {"lines before the first row that are not rows are skipped",
       "Heading text\n\n# a comment\nC 58.5 x\nwords only\n12 34 x\nA 52.5 0.8\nD 54.2 0.8\n",
       {{c('A'), {52.5, 0.8}}, {c('D'), {54.2, 0.8}}}},
      {"a short line before the first row: the failed attempt runs on and its line is discarded",
       "Heading text\nC 58.5\nA 52.5 0.8\nD 54.2 0.8\n",
       {{c('D'), {54.2, 0.8}}}},
      {"a later row for the same code replaces the earlier one",
       "h x\nA 1.0 0.1\nC 2.0 0.2\nA 3.0 0.3\n",
       {{c('A'), {3.0, 0.3}}, {c('C'), {2.0, 0.2}}}},
      {"rows spread over lines or sharing one",
       "h x\nA 1.0\n0.1 C 2.0 0.2\nD\n3.0\n0.3\n",
       {{c('A'), {1.0, 0.1}}, {c('C'), {2.0, 0.2}}, {c('D'), {3.0, 0.3}}}},
      {"a closing word with a valid letter ends the table, its row unchanged",
       "h x\nE 56.5 0.8\nA 52.5 0.8\nEnd\n",
       {{c('E'), {56.5, 0.8}}, {c('A'), {52.5, 0.8}}}},
      {"a closing word followed by more text", "h x\nE 56.5 0.8\nEnd of table\nC 58.5 0.8\n", {{c('E'), {56.5, 0.8}}}},
      {"a row with only its first number replaces the center and ends the table",
       "h x\nC 58.5 0.8\nA 52.5 0.8\nC 60.0 x\nD 54.2 0.8\n",
       {{c('C'), {60.0, 0.8}}, {c('A'), {52.5, 0.8}}}},
      {"a row without numbers ends the table, its row unchanged",
       "h x\nC 58.5 0.8\nC ? ?\nD 54.2 0.8\n",
       {{c('C'), {58.5, 0.8}}}},
      {"no newline at the end", "h x\nA 52.5 0.8\nC 58.5 0.8", {{c('A'), {52.5, 0.8}}, {c('C'), {58.5, 0.8}}}},
      {"number forms of the scan functions",
       "h x\nA +5.25e1 .8\nC -1 0\n",
       {{c('A'), {52.5, 0.8}}, {c('C'), {-1.0, 0.0}}}},
      {"a row token of exactly 255 characters",
       "h x\n" + std::string(255, 'G') + " 45.1 0.8\n",
       {{c('G'), {45.1, 0.8}}}},
  };
  for (const TableCase &tc : cases) {
    SCOPED_TRACE(tc.what);
    // A fresh directory per case keeps one case's zep.ca from being read by the next.
    LibDir lib;
    lib.write("zep.ca", tc.text);
    // prepare resets the state for every case, so rows stored by an earlier case do not linger in
    // CAshift.
    prepare(-1, 0, -1, -1, lib.path());
    read_shifts_tables();
    expect_table(CAshift, tc.rows);
  }
}

TEST(ReadTable, HeadingRestOfLineIsDiscardedIn254CharacterPieces) {
  // The heading attempt stops at "x"; from there 254 characters are discarded.
  auto text = [](int ys) { return "H x" + std::string(ys, 'y') + " A 52.5 0.8\nC 58.5 0.8\n"; };
  {
    // "H" is the heading token and "x" fails the number scan. The 254-character discard then takes
    // "x" and all 253 y's, so the next token read is "A".
    SCOPED_TRACE("x + 253 y: the cut falls right before the A row");
    LibDir lib;
    lib.write("zep.ca", text(253));
    prepare(-1, 0, -1, -1, lib.path());
    read_shifts_tables();
    expect_table(CAshift, {{c('A'), {52.5, 0.8}}, {c('C'), {58.5, 0.8}}});
  }
  {
    // With one y more, the discard stops one y short. That "y" begins a new row attempt, which
    // fails at "A" and discards the rest of that line, so only C's row is stored.
    SCOPED_TRACE("x + 254 y: the last y is a token, the A row's line is discarded");
    LibDir lib;
    lib.write("zep.ca", text(254));
    prepare(-1, 0, -1, -1, lib.path());
    read_shifts_tables();
    expect_table(CAshift, {{c('C'), {58.5, 0.8}}});
  }
}

TEST(ReadTable, Errors) {
  struct ErrorCase {
    std::string what;
    std::string text;
    std::string err;  // "@" stands for the table's path
  };
  // An empty expected text means the child must finish with status 0 and write nothing to standard
  // error. These are the cases where a bad token or a NUL byte lies after the row that ended the
  // table.
  const ErrorCase cases[] = {
      {"an empty file", "", general_error("read_table", "no reference rows in @")},
      {"blank lines only", "\n  \n\n", general_error("read_table", "no reference rows in @")},
      {"a heading only", "C-alpha_reference_band code center half_width\n",
       general_error("read_table", "no reference rows in @")},
      {"a single-token heading only", "Heading", general_error("read_table", "no reference rows in @")},
      {"a heading with numbers only", "Heading 1.0 2.0\n", general_error("read_table", "no reference rows in @")},
      {"a heading and lines that are not rows", "Heading x\nA 1.0\nno numbers\n# comment 1\n",
       general_error("read_table", "no reference rows in @")},
      {"a single-token heading and one row, which the heading attempt eats", "Heading\nA 52.5 0.8\n",
       general_error("read_table", "no reference rows in @")},
      {"a row beginning with J", "h x\nJ 1.0 0.1\n", bad_code("J")},
      {"a row beginning with U", "h x\nA 1.0 0.1\nU 1.0 0.1\n", bad_code("U")},
      {"a row beginning with X", "h x\nA 1.0 0.1\nXaa 1.0 0.1\n", bad_code("Xaa")},
      {"a row beginning with Z", "h x\nA 1.0 0.1\nZ 1.0 0.1\n", bad_code("Z")},
      {"a row beginning with a lower-case letter", "h x\nA 1.0 0.1\na 1.0 0.1\n", bad_code("a")},
      {"a first row with an invalid code", "h x\n1 52.5 0.8\n", bad_code("1")},
      {"a comment line after the last row", "h x\nA 1.0 0.1\n# end of table\n", bad_code("#")},
      {"an invalid token after a row that ended the table is never reached", "h x\nA 1.0 0.1\nC 2.0 x\nZ 1 2\n", ""},
      {"a long row token", "h x\nA 1.0 0.1\n" + std::string(256, 'C') + " 2.0 0.2\n",
       general_error("read_table", "TOKEN LONGER THAN 255 CHARACTERS IN @")},
      {"a long first row token", "h x\n" + std::string(300, 'C') + " 2.0 0.2\n",
       general_error("read_table", "TOKEN LONGER THAN 255 CHARACTERS IN @")},
      // A band that is not a finite, non-negative width places no shift.
      {"a nan center", "h x\nA 1.0 0.1\nC nan 0.2\n",
       general_error("read_table", "the row of C in @ needs a finite center and a finite half width of 0 or more")},
      {"an infinite half width in the first row", "h x\nD 1.0 inf\n",
       general_error("read_table", "the row of D in @ needs a finite center and a finite half width of 0 or more")},
      {"a negative half width", "h x\nA 1.0 0.1\nE 1.0 -0.2\n",
       general_error("read_table", "the row of E in @ needs a finite center and a finite half width of 0 or more")},
      {"a center beyond double that ends the table", "h x\nA 1.0 0.1\nG 1e999 End\n",
       general_error("read_table", "the row of G in @ needs a finite center and a finite half width of 0 or more")},
      {"a long token in a skipped line before the first row", "h x\n" + std::string(256, 'w') + " words\nA 1 2\n",
       general_error("read_table", "TOKEN LONGER THAN 255 CHARACTERS IN @")},
      // A NUL byte is no text; the reader stops where it meets one. What
      // follows the row that ended the table is never read.
      {"NUL bytes only", std::string(4096, '\0'), general_error("read_table", "a NUL byte on line 1 of @")},
      {"a NUL byte in the heading", std::string("h\0x\nA 1 0.1\nC 2 0.2\n", 20),
       general_error("read_table", "a NUL byte on line 1 of @")},
      {"a NUL byte in a line skipped before the first row", std::string("h x\nnote\0 here\nA 1 0.1\n", 23),
       general_error("read_table", "a NUL byte on line 2 of @")},
      {"a NUL byte in the first row", std::string("h x\nA\0 1 0.1\nC 2 0.2\n", 21),
       general_error("read_table", "a NUL byte on line 2 of @")},
      {"a NUL byte in a row's code", std::string("h x\nA 1 0.1\nC\0 2 0.2\n", 21),
       general_error("read_table", "a NUL byte on line 3 of @")},
      {"a NUL byte in a row's number", std::string("h x\nA 1 0.1\nC 2\0 0.2\n", 21),
       general_error("read_table", "a NUL byte on line 3 of @")},
      {"a NUL byte after the last row", std::string("h x\nA 1 0.1\n\n\0", 14),
       general_error("read_table", "a NUL byte on line 4 of @")},
      {"a NUL byte after the row that ended the table", std::string("h x\nA 1 0.1\nC 2 x\n\0", 19), ""},
  };
  for (const ErrorCase &ec : cases) {
    SCOPED_TRACE(ec.what);
    LibDir lib;
    // Only CB's position is set, so zep.cb is the one table read, and its full path is what every
    // '@' becomes.
    lib.write("zep.cb", ec.text);
    const std::string path = lib.file("zep.cb");
    RunResult r = run_in_child([&] {
      prepare(-1, -1, -1, 0, lib.path());
      read_shifts_tables();
    });
    std::string expected = ec.err;
    // Replaces every '@', not only the first: "the row of C in @" becomes "the row of C in "
    // followed by the full path of zep.cb.
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, path);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, "");
    // The status is checked against whether any text is expected. A case meant to pass also fails
    // if the child exits with 1 while printing nothing.
    EXPECT_EQ(r.status, expected.empty() ? 0 : 1);
  }
}

TEST(ReadTable, ATableIsReadUpTo1MiB) {
  // A table is a few hundred bytes; one that goes on and on (a device, a
  // FIFO) must not keep the reader going. What lies behind the row that
  // ended the table is never read, however long.
  std::string rows = "h x\n";
  while (rows.size() <= 1024 * 1024) rows += "A 52.5 0.8\n";
  // Each "A 52.5 0.8\n" row is 11 bytes. rows therefore ends between 1 and 11 bytes past 1 MiB,
  // just enough to trip the limit. The third case puts the same text after "End", where it must
  // never be read.
  const struct {
    std::string what;
    std::string text;
    std::string err;  // "@" stands for the table's path
  } cases[] = {
      {"rows past 1 MiB", rows, general_error("read_table", "@ is larger than 1 MiB")},
      {"a heading and blank lines past 1 MiB", "h x\n" + std::string(1024 * 1024, '\n'),
       general_error("read_table", "@ is larger than 1 MiB")},
      {"a closing word, then text past 1 MiB", "h x\nA 52.5 0.8\nEnd\n" + rows, ""},
  };
  for (const auto &tc : cases) {
    SCOPED_TRACE(tc.what);
    LibDir lib;
    lib.write("zep.ca", tc.text);
    RunResult r = run_in_child([&] {
      prepare(-1, 0, -1, -1, lib.path());
      read_shifts_tables();
    });
    std::string expected = tc.err;
    // CA is the nucleus set in these cases, so '@' becomes the full path of zep.ca.
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, lib.file("zep.ca"));
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.status, expected.empty() ? 0 : 1);
  }
}

TEST(ReadShiftsTables, EveryResidueWithAShiftNeedsTheRowOfItsCode) {
  // Without its row a residue with a shift would be compared with a band of
  // 0 +- 0. A residue whose shift of this nucleus is 0.0 (not assigned)
  // never reads the row: a CB table without glycine is natural.
  struct Residue {
    // The letter is turned into its code with c(), so it must be one of the 22 table letters.
    char code;
    // 0.0 or -0.0 marks a shift as not assigned. Such a residue must not require a row for its
    // code.
    double shift;
  };
  struct Case {
    std::string what;
    std::string table;
    std::vector<Residue> residues;
    std::string err;  // "@" stands for the table's path
  } cases[] = {
      {"a row for every residue", "h x\nA 1.0 0.1\nK 2.0 0.2\n", {{'A', 52.0}, {'K', 56.0}}, ""},
      {"a one-row table",
       "h x\nA 1.0 0.1\n",
       {{'A', 52.0}, {'K', 56.0}},
       general_error("read_table", "no row for residue code K in @")},
      {"a row cut after its center does not count",
       "h x\nA 1.0 0.1\nK 2.0\n",
       {{'A', 52.0}, {'K', 56.0}},
       general_error("read_table", "no row for residue code K in @")},
      {"no row for a residue without a shift", "h x\nA 1.0 0.1\n", {{'A', 52.0}, {'K', 0.0}, {'A', 53.0}}, ""},
      {"-0.0 is no shift either", "h x\nA 1.0 0.1\n", {{'A', 52.0}, {'K', -0.0}}, ""},
      {"no row for the first and the last residue without shifts",
       "h x\nA 1.0 0.1\n",
       {{'G', 0.0}, {'A', 52.0}, {'G', 0.0}},
       ""},
      {"one residue of the code with a shift is enough",
       "h x\nA 1.0 0.1\n",
       {{'K', 0.0}, {'A', 52.0}, {'K', 56.0}},
       general_error("read_table", "no row for residue code K in @")},
  };
  for (const Case &tc : cases) {
    SCOPED_TRACE(tc.what);
    LibDir lib;
    lib.write("zep.ca", tc.table);
    RunResult r = run_in_child([&] {
      prepare(-1, 0, -1, -1, lib.path());
      // The records are set directly, so each case chooses exactly which codes carry a shift,
      // without going through a data file.
      numData = static_cast<int>(tc.residues.size());
      for (int k = 0; k < numData; k++) {
        CA[k].aa = c(tc.residues[k].code);
        CA[k].shift = tc.residues[k].shift;
      }
      // The closing record is no residue of its own.
      CA[numData].aa = c('W');
      // W with a nonzero shift sits at index numData. No case's table has a W row, so a reader
      // that also checked the closing record would end with a "no row" error in every case.
      CA[numData].shift = 57.0;
      // K's missing row is reported even when an earlier K has shift 0.0: one residue of the code
      // with a shift is enough to need the row.
      read_shifts_tables();
    });
    std::string expected = tc.err;
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, lib.file("zep.ca"));
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.status, expected.empty() ? 0 : 1);
  }
}

TEST(ReadTable, ThePathArgumentIsUsedOnlyInMessages) {
  // read_table reads any open stream; the path only names it in a message.
  LibDir lib;
  lib.write("rows", "h x\nA 52.5 0.8\n");
  FILE *stream = fopen(lib.file("rows").c_str(), "r");
  ASSERT_NE(stream, nullptr);
  // read_table is given an open stream directly, so neither the positions nor libPath are set, and
  // init is not called.
  reset_state_for_testing();
  read_table(stream, COshift, "some/other/name");
  fclose(stream);
  // The row is found under COshift only because COshift was passed in; the name "rows" and the
  // path argument play no part in it.
  expect_table(COshift, {{c('A'), {52.5, 0.8}}});

  lib.write("empty", "heading only\n");
  RunResult r = run_in_child([&] {
    FILE *s = fopen(lib.file("empty").c_str(), "r");
    // The heading attempt takes the only line, so no rows remain. The message names the path
    // argument, not the file that was really opened.
    read_table(s, COshift, "some/other/name");
  });
  EXPECT_EQ(r.err, general_error("read_table", "no reference rows in some/other/name"));
  EXPECT_EQ(r.status, 1);
}

// ---------------------------------------------------------------------------
// The shipped library

TEST(ReadTable, ShippedLibraryTablesLoadForEveryNucleus) {
  // ZEP_SOURCE_DIR is joined to the literal at compile time, so the tables are read from the
  // source tree's lib/zep directory.
  prepare(0, 1, 2, 3, ZEP_SOURCE_DIR "/lib/zep");
  read_shifts_tables();
  // A couple of rows per table, as in lib/zep/zep.*.
  EXPECT_EQ(HAshift[c('A')].center, 4.36);
  EXPECT_EQ(HAshift[c('A')].halfWidth, 0.15);
  EXPECT_EQ(CAshift[c('A')].center, 53.03);
  EXPECT_EQ(CAshift[c('A')].halfWidth, 0.50);
  EXPECT_EQ(CAshift[c('O')].center, 57.23);
  EXPECT_EQ(COshift[c('A')].center, 177.04);
  EXPECT_EQ(COshift[c('Y')].center, 175.10);
  EXPECT_EQ(COshift[c('B')].halfWidth, 0.40);
  EXPECT_EQ(CBshift[c('A')].center, 18.91);
  EXPECT_EQ(CBshift[c('G')].center, 0.00);  // glycine has no C-beta: an all-covering band
  // A half width this large covers any carbon shift, so a glycine residue always falls inside its
  // band.
  EXPECT_EQ(CBshift[c('G')].halfWidth, 999.00);
  EXPECT_EQ(CBshift[c('O')].center, 36.63);
  // Every shipped table gives all 22 rows (the first row after the heading
  // included): no band is left at 0.0 to 0.0.
  const char *names[4] = {"HA", "CA", "CO", "CB"};
  const RefEntry *tables[4] = {HAshift, CAshift, COshift, CBshift};
  // The loops check 4 tables of NUM_AA_CODES rows. Since an unread row keeps 0.0, a half width
  // above 0.0 in every row shows each code had a row, and the message names the table and code of
  // any row that failed.
  for (int t = 0; t < 4; t++)
    for (int code = 0; code < NUM_AA_CODES; code++)
      EXPECT_GT(tables[t][code].halfWidth, 0.0) << names[t] << " row " << code;
}
