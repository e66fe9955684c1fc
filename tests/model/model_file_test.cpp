// The model file: what the trainer writes reads back the same, the shipped
// file reads, and every damaged file is refused with its name and line.
#include <gtest/gtest.h>

#include <cmath>

#include "model/model_fixture.h"

namespace {

bool read_text(const std::string &text, model::Model &m, std::string &error) {
  // The memory stream reads the text's own bytes in place. An empty text is read from an empty
  // temporary file instead.
  std::FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  if (text.empty()) f = std::tmpfile();
  bool ok = model::read_model(f, "zep.model", m, error);
  std::fclose(f);
  return ok;
}

// The text with line `line` (from 1) replaced, or removed when `by` is null.
std::string with_line(const std::string &text, int line, const char *by) {
  std::string out;
  int n = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string current = text.substr(start, end - start);
    if (n != line)
      out += current + "\n";
    else if (by != nullptr)
      out += std::string(by) + "\n";
    start = end + 1;
    n++;
  }
  return out;
}

// Returns the number, counting from 1, of the first line that starts with prefix, or -1 if no line
// does. For example, "a\nend\n" with "end" gives 2.
int line_of(const std::string &text, const std::string &prefix) {
  int n = 1;
  for (std::size_t start = 0; start < text.size(); n++) {
    if (text.compare(start, prefix.size(), prefix) == 0) return n;
    start = text.find('\n', start) + 1;
  }
  return -1;
}

model::Model sample_model() {
  model::Model m = model_test::neutral_model();
  m.provenance = {"trained on: nothing", "", "date: today"};
  m.center[3][model::NUC_CA] = 56.125;
  m.scale[model::NUC_HA] = 0.3;
  // sin(i) * 2 gives weights spread between -2 and 2 that differ from row to row, so a misplaced
  // weight would show in the comparison.
  for (std::size_t i = 0; i < m.six.weights.size(); i++) m.six.weights[i] = std::sin(i) * 2;
  return m;
}

TEST(ModelFile, WriteThenReadGivesTheSameModel) {
  for (model::KindInputs kinds : {model::KINDS_ONE_HOT, model::KINDS_PROPENSITY}) {
    model::Model m = sample_model();
    m.kinds = kinds;
    m.propensity[4][1] = 0.25;
    for (model::WeightSet *set : {&m.four, &m.six})
      set->weights.resize((model::input_names(set->nuclei, kinds).size() + 1) * 3, 0.5);
    std::string text = model_test::model_text(m), error;
    model::Model back;
    ASSERT_TRUE(read_text(text, back, error)) << error;
    EXPECT_EQ(back.provenance, m.provenance);
    EXPECT_EQ(back.kinds, kinds);
    EXPECT_EQ(back.center[3][model::NUC_CA], 56.125);
    EXPECT_EQ(back.scale[model::NUC_HA], 0.3);
    ASSERT_EQ(back.six.weights.size(), m.six.weights.size());
    // The file stores numbers at limited precision, so weights read back within 5e-7 rather than
    // exactly.
    for (std::size_t i = 0; i < m.six.weights.size(); i++) EXPECT_NEAR(back.six.weights[i], m.six.weights[i], 5e-7);
    if (kinds == model::KINDS_PROPENSITY) {
      EXPECT_EQ(back.propensity[4][1], 0.25);
    }
    // Written again, the text is the same: the printed precision is stable.
    EXPECT_EQ(model_test::model_text(back), text);
  }
}

TEST(ModelFile, TheShippedModelReads) {
  // ZEP_SOURCE_DIR comes from the build, so the test reads the model file shipped with the source
  // tree.
  std::FILE *f = std::fopen(ZEP_SOURCE_DIR "/lib/zep/zep.model", "r");
  ASSERT_NE(f, nullptr);
  model::Model m;
  std::string error;
  EXPECT_TRUE(model::read_model(f, "zep.model", m, error)) << error;
  std::fclose(f);
  EXPECT_EQ(m.four.nuclei, 4);
  EXPECT_EQ(m.six.nuclei, 6);
  EXPECT_FALSE(m.provenance.empty());
}

// The largest numbers a model may hold read, and even then every score is
// finite: the probabilities are numbers that sum to 1.
TEST(ModelFile, NumbersAtTheLimitsStillGiveProbabilities) {
  model::Model m = sample_model();
  m.clip = 1e6;
  // With a scale of 1e-300, any shift away from its center divides to a huge value, which the clip
  // then holds at plus or minus 1e6.
  for (double &s : m.scale) s = 1e-300;  // every secondary shift clipped to +-1e6
  for (model::WeightSet *set : {&m.four, &m.six})
    for (std::size_t i = 0; i < set->weights.size(); i++) set->weights[i] = i % 3 == 0 ? 1e6 : i % 3 == 1 ? -1e6 : 0;
  model::Model back;
  std::string error;
  ASSERT_TRUE(read_text(model_test::model_text(m), back, error)) << error;
  EXPECT_EQ(back.four.weights[0], 1e6);
  EXPECT_EQ(back.four.weights[1], -1e6);
  model::Protein p = model_test::protein({1, 2, 3}, "AGK", 500.0);
  p.residues[1].shift[model::NUC_CA] = -500.0;
  for (const std::vector<double> &row : model::probabilities(back, p)) {
    for (double v : row) EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
    // Each row's three probabilities must lie in [0, 1] and sum to 1 within 1e-12, even with such
    // large scores.
    EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 1e-12);
  }
}

// A model file is read up to MAX_MODEL_BYTES and no further: a file that
// never ends (/dev/zero, a line without end) cannot take the memory.
TEST(ModelFile, LargestModelFile) {
  ASSERT_EQ(model::MAX_MODEL_BYTES, 1048576);
  std::string good = model_test::model_text(sample_model());
  // One long provenance line before the model, to exactly the largest size.
  std::string padded = "#" + std::string(model::MAX_MODEL_BYTES - good.size() - 2, 'x') + "\n" + good;
  ASSERT_EQ(padded.size(), static_cast<std::size_t>(model::MAX_MODEL_BYTES));
  model::Model m;
  std::string error;
  EXPECT_TRUE(read_text(padded, m, error)) << error;

  const std::string tooLarge = ": the file is larger than a model file may be (1048576 bytes)";
  // Each error names the line holding the first byte past the limit. An extra newline after the
  // end is a new line, endLine + 1. An extra "#" at the start makes the end line's own newline
  // that byte.
  int endLine = 1 + line_of(good, "end");
  struct Case {
    const char *name;
    std::string text;
    std::string error;
  } cases[] = {
      {"one byte more", padded + "\n", "zep.model:" + std::to_string(endLine + 1) + tooLarge},
      {"one byte more before the end", "#" + padded, "zep.model:" + std::to_string(endLine) + tooLarge},
      {"a line that does not end", "# " + std::string(3 << 20, 'x'), "zep.model:1" + tooLarge},
      {"zero bytes", std::string(3 << 20, '\0'), "zep.model:1" + tooLarge},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(read_text(c.text, m, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ModelFile, DamagedFilesAreRefusedWithFileAndLine) {
  std::string good = model_test::model_text(sample_model());
  // Line numbers are found by prefix in the written text, so the expected errors follow the
  // writer's layout instead of fixed numbers.
  int version = line_of(good, "zep-prob-model");
  int scale = line_of(good, "scale");
  int centerG = line_of(good, "center G");
  int weights4 = line_of(good, "weights 4");
  int clip = line_of(good, "clip");
  int bias = line_of(good, "bias");
  int lastRow = line_of(good, "end") - 1;
  int lines = line_of(good, "end");
  // The text stops in the middle of the "kind.K" row, with no line end, so the reader must see a
  // short row rather than a missing "end".
  std::string cut = good.substr(0, good.find("kind.K") + 10);  // "kind.K 0.0", no line end
  std::string zeroByte = good;
  std::size_t at = zeroByte.find("center G");
  // The string is built with an explicit length of 22 so the NUL byte stays in it. It replaces the
  // whole "center G" line, up to but not including its newline.
  zeroByte.replace(at, zeroByte.find('\n', at) - at, std::string("center G 1 2 3 4 5 6\0x", 22));
  struct Case {
    const char *name;
    std::string text;
    std::string error;
  } cases[] = {
      {"empty", "", "zep.model:1: the file is empty"},
      {"only provenance", "# trained on: x\n", "zep.model:1: the file ends where \"zep-prob-model\" should follow"},
      {"not a model file", "# RES HA CA\n1 A 4.3 52.1\n",
       "zep.model:2: not a zep-prob model file (no \"zep-prob-model 1\" line)"},
      {"a later version", with_line(good, version, "zep-prob-model 2"),
       "zep.model:" + std::to_string(version) + ": model file version \"2\" is not one this program knows (1)"},
      {"a scale missing", with_line(good, scale, "scale 0.3 1 1 1 1"),
       "zep.model:" + std::to_string(scale) + ": \"scale\" needs 6 numbers, found 5"},
      {"a zero scale", with_line(good, scale, "scale 0.3 1 1 0 1 1"),
       "zep.model:" + std::to_string(scale) + ": every scale must be positive"},
      {"nan", with_line(good, centerG, "center G 1 2 nan 4 5 6"),
       "zep.model:" + std::to_string(centerG) + ": \"nan\" is not a finite number"},
      {"overflow", with_line(good, centerG, "center G 1 2 1e999 4 5 6"),
       "zep.model:" + std::to_string(centerG) + ": \"1e999\" is not a finite number"},
      {"a word for a number", with_line(good, centerG, "center G 1 2 3 4 5 6x"),
       "zep.model:" + std::to_string(centerG) + ": \"6x\" is not a number"},
      {"kinds out of order", with_line(good, centerG, "center H 1 2 3 4 5 6"),
       "zep.model:" + std::to_string(centerG) + ": expected \"center G\", found \"center H\""},
      {"another layout", with_line(good, weights4, "weights 4 84"),
       "zep.model:" + std::to_string(weights4) + ": expected \"weights 4 83\": a layout this program does not know"},
      {"a row of another input", with_line(good, weights4 + 2, "HA-4 0 0 0"),
       "zep.model:" + std::to_string(weights4 + 2) + ": expected \"HA-3\", found \"HA-4\""},
      {"a weight missing", with_line(good, lastRow, "kind.B 0 0"),
       "zep.model:" + std::to_string(lastRow) + ": \"kind.B\" needs 3 numbers, found 2"},
      {"a zero byte after a number", zeroByte,
       "zep.model:" + std::to_string(centerG) + ": \"6\\x00x\" is not a number"},
      {"control bytes shown escaped", with_line(good, centerG, "center G 1 2 3 4 5 \x01\xff"),
       "zep.model:" + std::to_string(centerG) + ": \"\\x01\\xff\" is not a number"},
      {"no end", with_line(good, lines, nullptr),
       "zep.model:" + std::to_string(lines - 1) + ": the file ends where \"end\" should follow"},
      {"cut inside a row", cut,
       "zep.model:" + std::to_string(line_of(good, "kind.K")) + ": \"kind.K\" needs 3 numbers, found 1"},
      {"text after the end", good + "end\n",
       "zep.model:" + std::to_string(lines + 1) + ": text after the \"end\" line"},
      // Finite numbers that no fitted model holds: their scores would
      // overflow to infinity and the probabilities to NaN.
      {"a huge bias", with_line(good, bias, "bias 1e308 0 0"),
       "zep.model:" + std::to_string(bias) +
           ": \"1e308\" is out of range (a model's numbers lie between -1e6 and 1e6)"},
      {"a huge negative weight", with_line(good, weights4 + 2, "HA-3 0 -1000000.5 0"),
       "zep.model:" + std::to_string(weights4 + 2) +
           ": \"-1000000.5\" is out of range (a model's numbers lie between -1e6 and 1e6)"},
      {"a huge center", with_line(good, centerG, "center G 1 2 3 4 5 1e7"),
       "zep.model:" + std::to_string(centerG) +
           ": \"1e7\" is out of range (a model's numbers lie between -1e6 and 1e6)"},
      {"a huge clip", with_line(good, clip, "clip 1e300"),
       "zep.model:" + std::to_string(clip) +
           ": \"1e300\" is out of range (a model's numbers lie between -1e6 and 1e6)"},
      {"a negative clip", with_line(good, clip, "clip -4"),
       "zep.model:" + std::to_string(clip) + ": the clip must be positive"},
      {"a huge scale", with_line(good, scale, "scale 0.3 1 1 1 1 2e6"),
       "zep.model:" + std::to_string(scale) + ": \"2e6\" is out of range (a model's numbers lie between -1e6 and 1e6)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    model::Model m;
    std::string error;
    // A fresh model and error string are used for each case, so no case is affected by what an
    // earlier one read.
    EXPECT_FALSE(read_text(c.text, m, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
