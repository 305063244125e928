/*
 * Checks how ReadLogLimit turns the command-line text into a limit in bytes, one table row per
 * run. The number is first wrapped to signed 16 bits and only then raised to the floor of 25000,
 * so a large argument can end up as a small limit.
 */
#include <gtest/gtest.h>

#include "logtrim/logtrim.h"

namespace {

struct LimitCase {
  const char* argument;
  long limit;
};
// The quotes keep an empty argument and leading blanks visible in the test output.
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << "\"" << c.argument << "\"";
}

class LogLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LogLimitTest, ReadsSigned16BitValueWithFloorOf25000) {
  EXPECT_EQ(ReadLogLimit(GetParam().argument), GetParam().limit) << GetParam().argument;
}

// 40000 - 65536 = -25536, which the floor raises; -40000 + 65536 = 25536, which passes it. Digits
// are read up to the first other character, and text without digits ends at the floor.
INSTANTIATE_TEST_SUITE_P(Arguments, LogLimitTest,
                         ::testing::Values(LimitCase{"100", 25000}, LimitCase{"0", 25000},
                                           LimitCase{"24999", 25000}, LimitCase{"25000", 25000},
                                           LimitCase{"30000", 30000}, LimitCase{"32767", 32767},
                                           // 40000 and 32768 wrap to negative values.
                                           LimitCase{"40000", 25000}, LimitCase{"32768", 25000},
                                           // 95536 wraps once, all the way round to 30000.
                                           LimitCase{"95536", 30000}, LimitCase{"-5", 25000},
                                           LimitCase{"-30000", 25000},
                                           // The negation of a wrapped value wraps back up.
                                           LimitCase{"-40000", 25536}, LimitCase{"+26000", 26000},
                                           LimitCase{"  27000", 27000}, LimitCase{"28000kb", 28000},
                                           LimitCase{"abc", 25000}, LimitCase{"", 25000},
                                           LimitCase{"-", 25000}));

}  // namespace
