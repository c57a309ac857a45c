/*
 * Checks that formatSimTime turns a clock reading in nanoseconds into hours, minutes and seconds,
 * with or without nine fraction digits. Each table row becomes a test named after it, which sets a
 * fixed clock to the row's time and formats it both ways. One further test formats the largest
 * finite double.
 */
#include "kernel/formatsimtime.h"
#include "support/globalfixture.h"

namespace {

struct TimeCase {
    const char* name;
    double t;
    const char* withFraction;
    const char* withoutFraction;
};
void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Times are rounded to a whole nanosecond before they are split, so a carry reaches the higher
// fields in both forms: 3.6e12 - 0.5 is a tie, goes to the even 3600000000000 and reads 01:00:00.
const TimeCase TIME_CASES[] = {
    {"zero", 0.0, "00:00:00.000000000", "00:00:00"},
    {"five_ns_is_zero_padded", 1e9 + 5, "00:00:01.000000005", "00:00:01"},
    {"half_second", 1.5e9, "00:00:01.500000000", "00:00:01"},
    {"stamp_of_a_log_line", 2.35e9, "00:00:02.350000000", "00:00:02"},
    {"after_a_long_fraction_a_short_one_reads_later", 1e9 + 1107, "00:00:01.000001107", "00:00:01"},
    {"one_ns_before_the_hour", 59 * 6e10 + 59e9 + 1, "00:59:59.000000001", "00:59:59"},
    {"ten_hours", 10 * 3.6e12, "10:00:00.000000000", "10:00:00"},
    {"two_digit_fields", 11 * 3.6e12 + 12 * 6e10 + 13e9, "11:12:13.000000000", "11:12:13"},
    {"beyond_99_hours", 123 * 3.6e12 + 4 * 6e10 + 5e9, "123:04:05.000000000", "123:04:05"},
    {"fraction_rounds", 7.4, "00:00:00.000000007", "00:00:00"},
    {"tie_rounds_to_even", 2.5, "00:00:00.000000002", "00:00:00"},
    {"rounded_fraction_carries_into_the_seconds", 5e9 - 0.25, "00:00:05.000000000", "00:00:05"},
    {"carry_through_minutes_and_hours", 3.6e12 - 0.5, "01:00:00.000000000", "01:00:00"},
    {"last_ns_before_a_minute", 6e10 - 1, "00:00:59.999999999", "00:00:59"},
    {"48_hours", 48 * 3.6e12 + 999999999, "48:00:00.999999999", "48:00:00"},
};

class FormatSimTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatSimTimeTest, Formats)
{
    const TimeCase& c = GetParam();
    FixedClock sim(c.t);
    EXPECT_EQ(formatSimTime(&sim, true), c.withFraction);
    EXPECT_EQ(formatSimTime(&sim, false), c.withoutFraction);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatSimTimeTest, ::testing::ValuesIn(TIME_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FormatSimTime, EndTimeOfAStoppedSimulationIsFormattedWithoutOverflow)
{
    FixedClock sim(1.7976931348623157e308);
    const std::string text = formatSimTime(&sim, false);
    // About 1.8e308 ns is 5e295 hours, so the hours alone take some 296 digits.
    EXPECT_GT(text.size(), 290u);
    EXPECT_EQ(text.find('-'), std::string::npos);
    const std::string withFraction = formatSimTime(&sim, true);
    EXPECT_EQ(withFraction.substr(withFraction.size() - 10), ".000000000");
}

}  // namespace
