// Variable references, attributes, histograms and statistics.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/attributes.h"
#include "kernel/entity.h"
#include "kernel/resource_test_util.h"

using namespace resource_tests;

namespace {

TEST(VarReference, ReadsEveryType)
{
    int i = -3;
    // Above the range of a 32-bit int: read through the wrong type it would come out as
    // -294967296.
    unsigned u = 4000000000u;
    long l = -5;
    unsigned long ul = 7;
    double d = 2.5;
    // 0.25 is exact in binary, so the widened float can be compared with EXPECT_EQ.
    float f = 0.25f;
    const struct {
        VarReference ref;
        int type;
        double value;
    } rows[] = {
        {VarReference(&i), ST_INT, -3.0},   {VarReference(&u), ST_UINT, 4000000000.0},
        {VarReference(&l), ST_LONG, -5.0},  {VarReference(&ul), ST_ULONG, 7.0},
        {VarReference(&d), ST_DOUBLE, 2.5}, {VarReference(&f), ST_FLOAT, 0.25},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.ref.type, row.type);
        EXPECT_EQ(row.ref.value(), row.value) << "type " << row.type;
    }
}

TEST(Attribute, LookupReadsTheLiveField)
{
    TestSimulation sim;
    FifoQueue q(&sim, "q", -1);
    Transaction a;
    EXPECT_EQ(q.attributeValue("length"), 0.0);
    q.insert(&a);
    EXPECT_EQ(q.attributeValue("length"), 1.0);
    Head list;
    double x = 1.5;
    // The attribute keeps the address of x, not its value at this point, so the later change to
    // 4.0 shows up in the lookup. The variable must outlive the lookups made through the list.
    Attribute::add(list, &x, "x");
    x = 4.0;
    EXPECT_EQ(Attribute::value(list, "x"), 4.0);
    EXPECT_EQ(Attribute::find(list, "X"), nullptr);  // names compare exactly
}

// --- Histogram --------------------------------------------------------------

TEST(Histogram, ClassOfEachSample)
{
    // Five classes over 0 to 10 are 2 wide and include their lower bound: 1.999 is in class 0, 2.0
    // in class 1. Index -1 collects what lies below the minimum, index 5 what is at or above the
    // maximum, so 10.0 already counts as above.
    double v = 0.0;
    const struct {
        double value;
        int index;
    } rows[] = {{-0.1, -1}, {0.0, 0}, {1.999, 0}, {2.0, 1}, {9.999, 4}, {10.0, 5}, {1e9, 5}};
    for (const auto& row : rows) {
        // A fresh histogram for each row, so exactly one of the seven counters may be 1.
        Histogram h(0.0, 10.0, 5, &v);
        v = row.value;
        h.sample();
        for (int k = -1; k <= 5; ++k)
            EXPECT_EQ(h.getCount(k), k == row.index ? 1 : 0) << "value " << row.value << " class " << k;
    }
}

TEST(Histogram, SetupResetsClassesButKeepsTotal)
{
    int v = 3;
    Histogram h(0.0, 10.0, 5, &v);
    h.sample();
    v = -1;
    h.sample();
    // The samples 3 and -1 were counted in classes 1 and -1, the two checked below. The new setup
    // clears these counters, while the total still covers both samples.
    h.setup(0.0, 4.0, 2, &v);
    EXPECT_EQ(h.getCount(-1), 0);
    EXPECT_EQ(h.getCount(1), 0);
    EXPECT_EQ(h.getTotal(), 2);
}

// Expected bar text, padded to 50 columns. The argument must lie between 0 and 50, because a
// negative length would wrap to a huge size.
std::string bar(int stars)
{
    return std::string(static_cast<std::size_t>(stars), '*') + std::string(static_cast<std::size_t>(50 - stars), ' ');
}

TEST(Histogram, PrintBars)
{
    TestSimulation sim;
    double v = 0.0;
    Histogram h(0.0, 10.0, 5, &v);
    // With classes 2 wide, 1.0 goes to class 0, 3.0 and 3.5 to class 1, and 11.0 above the
    // maximum.
    for (const double x : {1.0, 3.0, 3.5, 11.0}) {
        v = x;
        h.sample();
    }
    sim.take();
    h.print(&sim);
    // 1 of 4 samples is 12 of 50 stars (integer division), shown as 24%.
    EXPECT_EQ(sim.take(),
              "Histogram\n---------Min: 0.000000  Max: 10.000000  Classes: 5\n"
              "Totaly 4 values were entered"
              "<Min  " +
                  bar(0) +
                  " 0.00% (0)"
                  "   0  " +
                  bar(12) +
                  " 24.00% (1)"
                  "   1  " +
                  bar(25) +
                  " 50.00% (2)"
                  "   2  " +
                  bar(0) +
                  " 0.00% (0)"
                  "   3  " +
                  bar(0) +
                  " 0.00% (0)"
                  "   4  " +
                  bar(0) +
                  " 0.00% (0)"
                  ">Max  " +
                  bar(12) + " 24.00% (1)\n");
}

TEST(Histogram, PrintWithoutSamples)
{
    TestSimulation sim;
    int v = 0;
    Histogram h(-1.0, 1.0, 4, &v);
    sim.take();
    // With a total of zero the heading is followed by a notice instead of bars.
    h.print(&sim);
    EXPECT_EQ(sim.take(), "Histogram\n---------Min: -1.000000  Max: 1.000000  Classes: 4\nNo values were entered\n");
}

// --- Statistics -------------------------------------------------------------

TEST(Statistics, ValueOfEachType)
{
    // The all-negative maximum and the all-positive minimum would fail if the running extreme
    // started at 0. The deviation divides by n: for 2 and 4 it is sqrt(20/2 - 3*3) = 1, where n -
    // 1 would give about 1.414. For equal samples rounding can push that difference slightly off
    // zero, even below it, yet the result must be 0 and not NaN.
    const struct {
        int type;
        std::vector<double> samples;
        double value;
        const char* printed;
    } rows[] = {
        {Statistics::STAT_MIN, {3, 1, 2}, 1.0, "Statistics: Minimum: 1.000000"},
        {Statistics::STAT_MIN, {-2}, -2.0, "Statistics: Minimum: -2.000000"},
        {Statistics::STAT_MAX, {-3, -1, -2}, -1.0, "Statistics: Maximum: -1.000000"},
        {Statistics::STAT_MEAN, {2, 4, 9}, 5.0, "Statistics: Mean value: 5.000000"},
        {Statistics::STAT_SUM, {2, 4}, 6.0, "Statistics: Sum: 6.000000"},
        {Statistics::STAT_SUMSQ, {2, 4}, 20.0, "Statistics: Sum of squares: 20.000000"},
        {Statistics::STAT_STDDEV, {2, 4}, 1.0, "Statistics: Std. deviation: 1.000000"},
        {Statistics::STAT_STDDEV, {0.1, 0.1, 0.1}, 0.0, "Statistics: Std. deviation: 0.000000"},
    };
    TestSimulation sim;
    for (const auto& row : rows) {
        double v = 0.0;
        // Holds a reference to v, so each sample() reads what v contains at that moment.
        Statistics st(row.type, &v);
        for (const double x : row.samples) {
            v = x;
            st.sample();
        }
        EXPECT_DOUBLE_EQ(st.value(), row.value) << row.printed;
        sim.take();
        st.print(&sim);
        EXPECT_EQ(sim.take(), row.printed);
    }
}

// Each sample adds the value remembered from the previous one, times the time passed since, and
// then remembers the current value. Samples at 0, 10 and 14 give 2 * 10 + 5 * 4 = 40.
TEST(Statistics, TimeWeightedSumIntegratesOverSimulatedTime)
{
    TestSimulation sim(20.0);
    int v = 0;
    Statistics st;
    runProcesses(sim, {{"P", [&](FnProcess&) {
                            st.setup(Statistics::STAT_TIMEWEIGHTED, &v, &sim);
                            v = 2;
                            st.sample();
                            hold(10.0);
                            v = 5;
                            // Although v is already 5, the interval from 0 to 10 counts with the
                            // old value 2; using the new one would give 70 in the end.
                            st.sample();
                            hold(4.0);
                            // Closes the interval from 10 to 14, which adds 5 * 4 = 20.
                            st.sample();
                        }}});
    EXPECT_EQ(st.value(), 2.0 * 10 + 5.0 * 4);
    sim.take();
    st.print(&sim);
    EXPECT_EQ(sim.take(), "Statistics: Time-weighted sum: 40.000000");
}

// --- Fatal misuse -------------------------------------------------------------

struct FatalCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // The misuse itself, run in the child process with a simulation built just before it.
    std::function<void(TestSimulation&)> act;
    const char* line;
};
// GoogleTest finds this by argument lookup and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const FatalCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatisticsFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(StatisticsFatal, PrintsErrorAndShutsDown)
{
    const FatalCase& c = GetParam();
    EXPECT_EXIT(
        {
            TestSimulation sim(1e18, "test", true);
            c.act(sim);
        },
        ::testing::ExitedWithCode(99), fatalPattern(c.line));
}

// At namespace scope because the cases below are set up outside a function and their lambdas run
// later; it must still exist then.
double var = 0.0;

// Some cases fail in a constructor, others only at first use: a default Statistics can be built,
// but not sampled or printed. With 3 classes the valid indexes are -1 to 3, so -2 and 4 are the
// nearest bad ones. Zero classes are reported through the class width, hence the text about delta.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsFatal,
    ::testing::Values(
        FatalCase{"ReferenceNotInitiated", [](TestSimulation&) { VarReference().value(); },
                  "not initiated reference for statistics (type == ST_NONE)"},
        FatalCase{"ReferenceBadType",
                  [](TestSimulation&) {
                      // Starts from a valid reference and then overwrites its type, so value()
                      // meets a number it does not know rather than the ST_NONE of the case above.
                      VarReference r(&var);
                      r.type = 9;
                      r.value();
                  },
                  "Statistics: bad reference type"},
        FatalCase{"HistogramMinNotBelowMax", [](TestSimulation&) { Histogram(5.0, 5.0, 2, &var); },
                  "Histogram: bad values (minV >= maxV)"},
        FatalCase{"HistogramNoClasses", [](TestSimulation&) { Histogram(0.0, 1.0, 0, &var); },
                  "Histogram: bad number of intervals (delta == 0.0)"},
        FatalCase{"HistogramIndexBelow", [](TestSimulation&) { Histogram(0.0, 1.0, 3, &var).getCount(-2); },
                  "Histogram: bad index (index < -1 || index > numClasses)"},
        FatalCase{"HistogramIndexAbove", [](TestSimulation&) { Histogram(0.0, 1.0, 3, &var).getCount(4); },
                  "Histogram: bad index (index < -1 || index > numClasses)"},
        FatalCase{"HistogramNoPrinter", [](TestSimulation&) { Histogram(0.0, 1.0, 3, &var).print(nullptr); },
                  "Histogram: invalid printing handler :-) (owner == NULL)"},
        FatalCase{"StatisticsTypeZero", [](TestSimulation&) { Statistics(0, &var); }, "Statistics: Bad type"},
        FatalCase{"StatisticsTypeEight", [](TestSimulation&) { Statistics(8, &var); }, "Statistics: Bad type"},
        FatalCase{"StatisticsSampleNotInitiated", [](TestSimulation&) { Statistics().sample(); },
                  "Statistics: not initiated (stattype == STAT_NONE)"},
        FatalCase{"TimeWeightedWithoutOwner",
                  [](TestSimulation&) { Statistics(Statistics::STAT_TIMEWEIGHTED, &var).sample(); },
                  "Statistics: not initiated (vars.accum.owner == NULL)"},
        FatalCase{"StatisticsPrintNotInitiated", [](TestSimulation& s) { Statistics().print(&s); },
                  "Statistics: invalid type"}),
    [](const ::testing::TestParamInfo<FatalCase>& row) { return std::string(row.param.name); });

}  // namespace
