// The STAR reader on its own: what each piece of syntax reads as, and where
// and why bad syntax is rejected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/star_syntax.h"

namespace {

using star::Document;

// The value of a tag in the first frame (or outside frames if there is none).
std::string value_of(const Document &doc, const std::string &tag) {
  // Takes block 0 with at(), so a document with no blocks throws std::out_of_range instead of
  // giving a marker. The save frame is used when the block has any; otherwise the block's
  // top-level tags are used.
  const star::Block &b = doc.blocks.at(0);
  const star::Frame &f = b.frames.empty() ? b.top : b.frames.at(0);
  // find gives a null pointer for an absent tag. The "<missing>" and "<null>" markers keep an
  // absent tag and a null value apart from real text such as the "." of a quoted dot.
  const star::Value *v = f.find(tag);
  if (!v) return "<missing>";
  // A null value (a bare . or ?) reads as "<null>" whatever its text holds. Otherwise the text is
  // copied into a std::string, so the result outlives the document.
  return v->null ? "<null>" : std::string(v->text);
}

// Each case is a one-block document that sets _x. The case checks the value the reader makes of
// one rule: quoting, comments, text fields, null markers, tag case, line ends, save frames or a
// leading byte-order mark.
TEST(StarReader, ValuesReadAsNmrStarWritesThem) {
  struct Case {
    const char *name;
    std::string text;
    std::string expected;  // the value of _x
  };
  // In 'it's here' the quote before s does not close the value, because a closing quote must be
  // followed by white space or the end of the file. "5"-end" works the same way. In a text field
  // only a ; in column one closes it, and the newline before the closing ; is not part of the
  // value.
  const std::vector<Case> cases = {
      {"bare word", "data_e\n_x abc\n", "abc"},
      {"single quotes", "data_e\n_x 'two words'\n", "two words"},
      {"double quotes", "data_e\n_x \"two words\"\n", "two words"},
      {"quote inside a quoted value closes only before white space", "data_e\n_x 'it's here'\n", "it's here"},
      {"double quote inside double quotes", "data_e\n_x \"5\"-end\"\n", "5\"-end"},
      {"apostrophe inside a bare word", "data_e\n_x don't\n", "don't"},
      {"quote ending the file", "data_e\n_x 'q'", "q"},
      {"empty quotes", "data_e\n_x ''\n", ""},
      {"hash inside a word is text", "data_e\n_x ab#cd\n", "ab#cd"},
      {"hash inside quotes is text", "data_e\n_x '# not a comment'\n", "# not a comment"},
      {"comment after the value", "data_e\n_x v # c\n", "v"},
      {"comment between tag and value", "data_e\n_x # c\n v\n", "v"},
      {"text field", "data_e\n_x\n;line one\nline two\n;\n", "line one\nline two"},
      {"semicolon not in column one is text", "data_e\n_x\n;a\n b;c\n;\n", "a\n b;c"},
      {"text field keeps a hash", "data_e\n_x\n;# kept\n;\n", "# kept"},
      {"bare dot is no value", "data_e\n_x .\n", "<null>"},
      {"bare question mark is no value", "data_e\n_x ?\n", "<null>"},
      {"quoted dot is a value", "data_e\n_x '.'\n", "."},
      {"tags are not case sensitive", "data_e\n_X v\n", "v"},
      {"windows line ends", "data_e\r\n_x 'a b'\r\n_y c\r\n", "a b"},
      {"value inside a save frame", "data_e\nsave_f\n_x in\nsave_\n", "in"},
      {"reserved words in any case", "DATA_e\nSAVE_f\n_x v\nSAVE_\n", "v"},
      {"UTF-8 byte-order mark before data_",
       "\xEF\xBB\xBF"
       "data_e\n_x v\n",
       "v"},
  };
  // SCOPED_TRACE labels any failure with the case name. The loop keeps going through every case
  // because EXPECT_EQ does not return.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(value_of(star::parse(c.text, "t.str"), "_x"), c.expected);
  }
}

TEST(StarReader, LoopsFillRowsAndEndAtStopOrTheNextTag) {
  const Document doc = star::parse(
      "data_e\n"
      "save_f\n"
      "  loop_\n"
      "    _a _b\n"
      "    1 'x y'\n"
      "    2 .\n"
      "  stop_\n"
      "  loop_ _c 7 8 9\n"
      "  _after z\n"
      "  loop_ _empty stop_\n"
      "save_\n",
      "t.str");
  // The frame holds three loops: _a/_b closed by stop_, _c ended by the tag _after with no stop_,
  // and _empty with tags but no values.
  const star::Frame &f = doc.blocks.at(0).frames.at(0);
  ASSERT_EQ(f.loops.size(), 3u);
  const star::Loop &ab = f.loops[0];
  EXPECT_EQ(ab.line, 3);
  // Four values over two tags give two rows: (1, 'x y') and (2, .).
  ASSERT_EQ(ab.rows(), 2u);
  EXPECT_EQ(ab.at(0, 1).text, "x y");
  EXPECT_EQ(ab.at(1, ab.column("_B")).line, 6);
  EXPECT_TRUE(ab.at(1, 1).null);
  EXPECT_EQ(f.loops[1].rows(), 3u);  // no stop_: the loop ends at the next tag
  // _after is read as a frame tag, not as a fourth row of the _c loop, because a tag ends a loop
  // that has no stop_.
  EXPECT_EQ(f.find("_after")->text, "z");
  // A loop with a tag but no values is kept with zero rows. A loop_ with no tags at all is an
  // error instead (see the rejection cases).
  EXPECT_EQ(f.loops[2].rows(), 0u);
}

TEST(StarReader, KeepsBlocksFramesAndLineNumbers) {
  const Document doc = star::parse(
      "# heading comment\n"
      "data_one\n"
      "_top 1\n"
      "save_a\n"
      "_t\n"
      ";\n"
      "three lines\n"
      ";\n"
      "_u after\n"
      "save_\n"
      "save_b save_\n"
      "data_two\n",
      "t.str");
  // The heading comment adds no block, and the empty data_two block still counts, which makes two
  // blocks.
  ASSERT_EQ(doc.blocks.size(), 2u);
  const star::Block &one = doc.blocks[0];
  EXPECT_EQ(one.name, "one");
  EXPECT_EQ(one.line, 2);
  EXPECT_EQ(one.top.find("_top")->text, "1");
  ASSERT_EQ(one.frames.size(), 2u);
  EXPECT_EQ(one.frames[0].name, "a");
  EXPECT_EQ(one.frames[0].find("_t")->line, 6);
  EXPECT_EQ(one.frames[0].find("_u")->line, 9);
  // "save_b save_" on one line gives an empty frame named b.
  EXPECT_EQ(one.frames[1].name, "b");
  EXPECT_EQ(doc.blocks[1].name, "two");
}

TEST(StarReader, RejectsBadSyntaxNamingTheLine) {
  struct Case {
    const char *name;
    std::string text;
    int line;
    std::string problem;  // part of the message
  };
  const std::vector<Case> cases = {
      {"empty file", "", 1, "not a STAR file"},
      {"only comments", "# nothing\n# here\n", 3, "not a STAR file"},
      {"plain text", "hello world\n", 1, "not a STAR file"},
      {"a ZEP data file", "Protein\n# RES HA\n1 M 4.1\n", 1, "not a STAR file"},
      {"data_ without a name", "data_\n", 1, "block's name"},
      {"unterminated single quote", "data_e\n_a 1\n_x 'open\n", 3, "quoted value is not closed"},
      {"unterminated double quote", "data_e\n_x \"open\n_y 2\n", 2, "quoted value is not closed"},
      {"quote followed by text", "data_e\n_x 'a'b\n", 2, "quoted value is not closed"},
      {"unterminated text field", "data_e\n_a 1\n_x\n;text\nmore\n", 4, "text field"},
      {"loop without tags", "data_e\nloop_\n1 2\nstop_\n", 2, "not followed by tags"},
      {"tag followed by a tag", "data_e\n_x\n_y 1\n", 2, "tag _x has no value"},
      {"tag at the end", "data_e\n_x\n", 2, "has no value"},
      {"tag followed by a keyword", "data_e\nsave_f\n_x\nsave_\n", 3, "has no value"},
      {"value without a tag", "data_e\n_x 1 2\n", 2, "value '2' has no tag"},
      {"stop_ without loop_", "data_e\nstop_\n", 2, "stop_"},
      {"save_ closing nothing", "data_e\nsave_\n", 2, "closes no open save frame"},
      {"frame inside a frame", "data_e\nsave_a\nsave_b\nsave_\nsave_\n", 2, "not closed"},
      {"frame open at the end", "data_e\n_x 1\nsave_a\n_y 2\n", 3, "save_a is not closed"},
      {"frame open at the next block", "data_e\nsave_a\ndata_f\n", 2, "not closed"},
      {"global block", "data_e\nglobal_\n", 2, "global_"},
      {"byte-order mark not at the start", "data_e\n\xEF\xBB\xBF_x v\n", 2, "has no tag"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      star::parse(c.text, "bad.str");
      // ADD_FAILURE rather than FAIL, because FAIL returns from the test body and would skip the
      // remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const star::Error &e) {
      // star::Error keeps the line and the bare problem apart. what() joins them as "file:line: "
      // followed by the problem, and rfind(prefix, 0) == 0 checks that prefix.
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("bad.str:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

// A loop whose values do not fill whole rows, or that holds a nested loop,
// does not stop the reader: it is kept, without rows, with what is wrong
// with it, and reading goes on after it. Whoever reads the frame decides.
TEST(StarReader, BrokenAndNestedLoopsAreKeptWithTheirFault) {
  struct Case {
    const char *name;
    std::string loop;  // inside save_f, from line 3
    int line;          // of the fault
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"a partial row", "loop_\n_a _b _c\n1 2 3\n4 5\nstop_\n", 3,
       "loop of _a has 3 tags but 5 values, which is not a whole number of rows (loop ends at line 7)"},
      {"a partial row ended by the frame", "loop_\n_a _b\n1 2 3\n", 3,
       "loop of _a has 2 tags but 3 values, which is not a whole number of rows (loop ends at line 6)"},
      // NMR-STAR 2.1's ambiguity frames: each outer row holds inner rows.
      {"a nested loop", "loop_\n_Set_ID\nloop_\n_Atom_shift_assign_ID\n1\n 11 12 stop_\n2\n 21 22 stop_\nstop_\n", 3,
       "loop of _Set_ID holds a nested loop_ (line 5), which is not read"},
      {"a nested loop without stop_", "loop_\n_a\nloop_\n_b\n1 2 3\n", 3,
       "loop of _a holds a nested loop_ (line 5), which is not read"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The loop is followed by the tag _after and by a second frame g. These show that reading goes
    // on correctly in the same frame and in the next one after the faulty loop.
    const Document doc = star::parse("data_e\nsave_f\n" + c.loop + "_after z\nsave_\nsave_g\n_y 1\nsave_\n", "t.str");
    const star::Block &b = doc.blocks.at(0);
    ASSERT_EQ(b.frames.size(), 2u);
    const star::Frame &f = b.frames[0];
    ASSERT_EQ(f.loops.size(), 1u);
    const star::Loop &loop = f.loops[0];
    // A faulty loop has no rows even when some of its values would make whole rows.
    EXPECT_EQ(loop.rows(), 0u);
    ASSERT_NE(loop.fault, nullptr);
    EXPECT_EQ(loop.fault->line(), c.line);
    EXPECT_EQ(loop.fault->problem(), c.problem);
    // broken_loop points at the frame's faulty loop. Frame g has no loop, so it gives nullptr.
    EXPECT_EQ(f.broken_loop(), &loop);
    ASSERT_NE(f.find("_after"), nullptr);
    EXPECT_EQ(f.find("_after")->text, "z");
    EXPECT_EQ(b.frames[1].find("_y")->text, "1");
    EXPECT_EQ(b.frames[1].broken_loop(), nullptr);
  }
}

// The line index is kept sparse (a count per block of bytes), so lines must
// still come out right at every distance from a block's start.
TEST(StarReader, LineNumbersOfLoopValuesFarIntoTheFile) {
  std::string text = "data_e\nloop_\n_a\n";
  // 0 to 6 leading spaces move each value to a different offset within its line. Together with
  // 3000 lines, this makes the values cross many boundaries of the sparse line index.
  for (int i = 0; i < 3000; ++i) text += std::string(static_cast<std::size_t>(i % 7), ' ') + std::to_string(i) + "\n";
  text += "stop_\n";
  const Document doc = star::parse(text, "t.str");
  const star::Loop &loop = doc.blocks.at(0).top.loops.at(0);
  ASSERT_EQ(loop.rows(), 3000u);
  for (std::size_t r = 0; r < loop.rows(); ++r) {
    // ASSERT stops at the first wrong row, so one fault does not produce thousands of failures.
    ASSERT_EQ(loop.at(r, 0).line, static_cast<int>(r) + 4) << r;
    ASSERT_EQ(loop.at(r, 0).text, std::to_string(r));
  }
}

TEST(StarReader, MissingFileIsAnErrorNamingIt) {
  try {
    star::read_file("/nonexistent/entry.str");
    FAIL() << "no error";
  } catch (const star::Error &e) {
    // The message starts with the path, then "cannot read:" and the system's error text for a
    // missing file.
    EXPECT_EQ(std::string(e.what()).rfind("/nonexistent/entry.str: cannot read: No such file or directory", 0), 0u)
        << e.what();
  }
}

}  // namespace
