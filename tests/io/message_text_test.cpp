// Input text in messages: what could act on a terminal is shown escaped,
// everything else as it stands.
#include "io/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageText, ShowsControlsAndBadUtf8Escaped) {
  struct Case {
    std::string in, out;
  } const cases[] = {
      {"plain text 1.23", "plain text 1.23"},
      {"\x1b]0;title\a\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
      {"tab\there\nnew\rline", "tab\\there\\nnew\\rline"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xce\xb1-helix \xe2\x80\xa6", "caf\xc3\xa9 \xce\xb1-helix \xe2\x80\xa6"},  // valid UTF-8 stays
      {"csi \xc2\x9b"
       "2J",
       "csi \\xc2\\x9b2J"},                        // C1 control
      {"cut \xc3", "cut \\xc3"},                   // sequence cut short
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},  // not UTF-8
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"a\\x1b is text", "a\\\\x1b is text"},  // a backslash that would read as an escape is doubled
      {"C:\\path", "C:\\path"},
  };
  for (const Case &c : cases) EXPECT_EQ(io::shown(c.in), c.out) << c.out;
}

TEST(MessageText, ExcerptCutsLongTextAndEscapes) {
  EXPECT_EQ(io::excerpt("short"), "short");
  EXPECT_EQ(io::excerpt(std::string(40, 'a')), std::string(40, 'a'));
  EXPECT_EQ(io::excerpt(std::string(41, 'a')), std::string(40, 'a') + "...");
  EXPECT_EQ(io::excerpt("ab\x1b"
                        "cd",
                        3),
            "ab\\x1b...");
}

}  // namespace

namespace {

// JSON strings of any bytes: valid UTF-8 stays, everything else is escaped
// or replaced, so a parser never refuses the document.
TEST(MessageText, JsonStringOfAnyBytes) {
  struct Case {
    std::string in, out;
  } const cases[] = {
      {"plain.txt", "\"plain.txt\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"tab\tnl\nesc\x1b del\x7f", "\"tab\\u0009nl\\u000aesc\\u001b del\\u007f\""},
      {std::string("nul\0", 4), "\"nul\\u0000\""},
      {"caf\xc3\xa9 \xe2\x80\xa6", "\"caf\xc3\xa9 \xe2\x80\xa6\""},  // valid UTF-8 stays
      {"latin1 \xe9t\xe9", "\"latin1 \\ufffdt\\ufffd\""},
      {"cut \xc3", "\"cut \\ufffd\""},
      {"overlong \xe0\x80\xaf", "\"overlong \\ufffd\\ufffd\\ufffd\""},
      {"surrogate \xed\xa0\x80", "\"surrogate \\ufffd\\ufffd\\ufffd\""},
      {"past U+10FFFF \xf5\x80\x80\x80", "\"past U+10FFFF \\ufffd\\ufffd\\ufffd\\ufffd\""},
  };
  for (const Case &c : cases) EXPECT_EQ(io::json_string(c.in), c.out) << c.out;
}

}  // namespace
