// numbering_warning: the first place where the residue numbers of
// consecutive records do not go up by one, and how many such places there are.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "input/readers.h"

namespace {

std::string warning_for(const std::vector<int> &numbers) {
  std::vector<ShiftRecord> records(numbers.size() + 1);
  for (size_t i = 0; i < numbers.size(); i++) records[i].resNum = numbers[i];
  // The closing record repeats the last residue; it is not one of them.
  if (!numbers.empty()) records[numbers.size()].resNum = numbers.back();
  return numbering_warning(records.data(), static_cast<int>(numbers.size()));
}

const std::string TAIL = "; zep takes consecutive lines as neighbours";

}  // namespace

TEST(Numbering, TheFirstPlaceAndHowManyMore) {
  const struct {
    const char *what;
    std::vector<int> numbers;
    std::string expected;
  } cases[] = {
      {"no residue", {}, ""},
      {"one residue", {7}, ""},
      {"steps of one from a negative start", {-2, -1, 0, 1, 2}, ""},
      {"a jump", {18, 19, 25, 26}, "residue numbers jump from 19 to 25" + TAIL},
      {"a step of two is a jump", {1, 3}, "residue numbers jump from 1 to 3" + TAIL},
      {"going back", {40, 12, 13}, "residue numbers go back from 40 to 12" + TAIL},
      {"a repeat", {5, 6, 6, 7}, "residue number 6 repeats" + TAIL},
      {"a jump and a place more",
       {18, 19, 25, 26, 27, 30},
       "residue numbers jump from 19 to 25 (and at 1 more place)" + TAIL},
      // Places of every kind count together; the first one is named.
      {"going back first, then a repeat and a jump",
       {10, 3, 3, 4, 9},
       "residue numbers go back from 10 to 3 (and at 2 more places)" + TAIL},
      // The closing record repeats the last residue and is no repeat.
      {"the last residue is not compared with the closing record", {1, 2, 3}, ""},
      {"the ends of int, without overflow",
       {INT_MAX, INT_MIN, INT_MIN + 1},
       "residue numbers go back from 2147483647 to -2147483648" + TAIL},
      {"a step of one up to INT_MAX", {INT_MAX - 1, INT_MAX}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(warning_for(c.numbers), c.expected);
  }
}
