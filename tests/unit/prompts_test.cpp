// The answer readers, each fed a standard input of its own in a child
// process; the child prints what the reader returned and what input is left.
#include "driver/prompts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "support/capture.h"

namespace {

// Runs `reader` on `input` in a child; its result, then the next line that
// is left unread ("<end>" when none), on standard output.
std::string answer_of(const std::function<std::string()> &reader, const std::string &input) {
  RunResult r = run_in_child(
      [&] {
        std::string result = reader();
        char rest[300];
        printf("%s|%s", result.c_str(), fgets(rest, sizeof rest, stdin) ? rest : "<end>");
      },
      input);
  return r.out;
}

struct ReaderCase {
  const char *name;
  std::function<std::string()> reader;
  std::string input;
  std::string expected;  // "result|rest"
};

}  // namespace

TEST(Prompts, AnswerReaders) {
  auto yn = [] { return std::to_string(get_yn_answer(7)); };
  auto ch = [] { return std::string(1, get_char_answer('d')); };
  auto in = [] { return std::to_string(get_int_answer(7)); };
  auto db = [] {
    char text[32];
    snprintf(text, sizeof text, "%g", get_double_answer(1.5));
    return std::string(text);
  };
  const ReaderCase cases[] = {
      {"yn: any answer beginning with y", yn, "yesterday\nnext\n", "1|next\n"},
      {"yn: other first letters are read past", yn, "maybe\nNo\nnext\n", "0|next\n"},
      {"yn: an empty line gives the default", yn, "\nnext\n", "7|next\n"},
      {"yn: the end of input gives the default", yn, "maybe\n", "7|<end>"},
      {"char: the first character", ch, "xyz\nnext\n", "x|next\n"},
      {"char: an empty line gives the default", ch, "\n", "d|<end>"},
      {"char: the end of input gives the default", ch, "", "d|<end>"},
      {"int: digits then letters", in, "12ab\n", "12|<end>"},
      {"int: a signed number", in, "-3\n", "-3|<end>"},
      {"int: an empty line gives the default", in, "\n", "7|<end>"},
      {"int: no number gives the default", in, "abc\nnext\n", "7|next\n"},
      {"int: the end of input gives the default", in, "", "7|<end>"},
      {"double: a number then text", db, "2.25x\n", "2.25|<end>"},
      {"double: an empty line gives the default", db, "\n", "1.5|<end>"},
      {"double: no number gives the default", db, "x\n", "1.5|<end>"},
  };
  for (const ReaderCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answer_of(c.reader, c.input), c.expected);
  }
}

TEST(Prompts, StringAnswerReplacesTheWholeBuffer) {
  RunResult r = run_in_child(
      [] {
        char answer[256];
        get_str_answer(nullptr, answer);
        printf("[%s]", answer);
        get_str_answer(nullptr, answer);  // shorter: nothing of the first may remain
        printf("[%s]", answer);
        get_str_answer("out", answer);  // an empty line takes the default
        printf("[%s]", answer);
        get_str_answer(nullptr, answer);  // no default: stays empty
        printf("[%s]", answer);
      },
      "abcdef\nab\n\n\n");
  EXPECT_EQ(r.out, "[abcdef][ab][out][]");
  EXPECT_EQ(r.status, 0);
}
