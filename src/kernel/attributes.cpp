/*
 * Reads watched variables through typed addresses and builds named lookup, histograms and running
 * statistics on top of that. Every sample() call first converts the variable to a double and then
 * folds it into stored counts or sums; individual samples are not kept. A histogram or statistic
 * therefore has to be configured before it is sampled, and the variable must outlive whatever
 * refers to it. Misuse prints a message and ends in shutdown().
 */
#include "kernel/attributes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernel/simulation.h"

namespace {
// Callers rely on this not returning: they go on without a return or an else after a failed check.
[[noreturn]] void fatal(const char* message, const char* condition)
{
    kernelPrint("**ERROR** %s (%s)\n", message, condition);
    shutdown();
}

[[noreturn]] void fatal(const char* message)
{
    kernelPrint("**ERROR** %s\n", message);
    shutdown();
}
}  // namespace

// --- VarReference ---------------------------------------------------------

double VarReference::value() const
{
    // The type code alone decides how the address is read, so the two must be set together, as
    // bind() does. A 64-bit long beyond 2^53 may be rounded in the conversion to double.
    switch (type) {
    case ST_NONE:
        fatal("not initiated reference for statistics", "type == ST_NONE");
    case ST_INT:
        return *static_cast<const int*>(address);
    case ST_UINT:
        return *static_cast<const unsigned*>(address);
    case ST_LONG:
        return static_cast<double>(*static_cast<const long*>(address));
    case ST_ULONG:
        return static_cast<double>(*static_cast<const unsigned long*>(address));
    case ST_DOUBLE:
        return *static_cast<const double*>(address);
    case ST_FLOAT:
        return *static_cast<const float*>(address);
    default:
        fatal("Statistics: bad reference type");
    }
}

// --- Attribute ------------------------------------------------------------

Attribute* Attribute::find(const Head& list, const char* name)
{
    // A linear search by exact, case-sensitive text. The cast assumes that the list holds nothing
    // but Attribute links.
    for (Link* l = list.first(); l; l = l->suc()) {
        auto* a = static_cast<Attribute*>(l);
        if (a->name == name)
            return a;
    }
    return nullptr;
}

Attribute* Attribute::addReference(Head& list, const VarReference& ref, const char* name)
{
    // Checked before the allocation, because find() returns the first match and a second entry of
    // the same name could never be reached.
    if (find(list, name))
        fatal("Attribute with this name already exists", "GetAssoc(name)!=NULL");
    auto* a = new Attribute(ref, name);
    a->into(&list);
    return a;
}

double Attribute::value(const Head& list, const char* name)
{
    const Attribute* item = find(list, name);
    if (!item)
        fatal("Attribute with this name does not exists", "item==NULL");
    return item->ref.value();
}

// --- Histogram ------------------------------------------------------------

void Histogram::configure(double minV, double maxV, int classes)
{
    if (minV >= maxV)
        fatal("Histogram: bad values", "minV >= maxV");
    // Testing classes first avoids a division by zero and lets one check on the width reject bad
    // counts. A range of 0 to 10 in 5 classes gives a width of 2.0.
    const double width = classes > 0 ? (maxV - minV) / classes : 0.0;
    // A class count of zero or less has no width either.
    if (width == 0.0)
        fatal("Histogram: bad number of intervals", "delta == 0.0");
    numClasses = classes;
    minimum = minV;
    maximum = maxV;
    delta = width;
    counts.assign(static_cast<std::size_t>(classes), 0);
    underflow = 0;
    overflow = 0;
}

void Histogram::sample()
{
    const double v = VarReference::value();
    // The range is half open: the minimum belongs to the first class, the maximum to overflow.
    // With 0 to 10 in 5 classes, 3.9 gives floor(1.95) = class 1, and 10.0 counts as overflow.
    if (v < minimum) {
        ++underflow;
    } else if (v >= maximum) {
        ++overflow;
    } else {
        int k = static_cast<int>(std::floor((v - minimum) / delta));
        // Rounding can push a value just below the maximum past the last class.
        if (k >= numClasses)
            k = numClasses - 1;
        ++counts[static_cast<std::size_t>(k)];
    }
    ++total;
}

int Histogram::getCount(int index) const
{
    // Both ends are valid because they name the outer counters: with 5 classes the indexes run
    // from -1 to 5.
    if (index < -1 || index > numClasses)
        fatal("Histogram: bad index", "index < -1 || index > numClasses");
    if (index == -1)
        return underflow;
    if (index == numClasses)
        return overflow;
    return counts[static_cast<std::size_t>(index)];
}

void Histogram::print(CSimulation* s)
{
    if (!s)
        fatal("Histogram: invalid printing handler :-)", "owner == NULL");
    ::print(s, "Histogram\n---------");
    ::print(s, "Min: %lf  Max: %lf  Classes: %d\n", minimum, maximum, numClasses);
    // Leaving here also protects the division by total below.
    if (total == 0) {
        ::print(s, "No values were entered\n");
        return;
    }
    ::print(s, "Totaly %ld values were entered", static_cast<long>(total));
    char bar[BAR_WIDTH + 1];
    for (int index = -1; index <= numClasses; ++index) {
        const int count = getCount(index);
        // The product is taken in 64 bits, since count * 50 overflows a 32-bit int above 42949672.
        // No count exceeds total, so the result stays within 0 to 50 and both fills fit the bar.
        const int a = static_cast<int>(static_cast<std::int64_t>(count) * BAR_WIDTH / total);
        std::memset(bar, '*', static_cast<std::size_t>(a));
        std::memset(bar + a, ' ', static_cast<std::size_t>(BAR_WIDTH - a));
        bar[BAR_WIDTH] = '\0';
        // The percentage is derived from the stars and moves in steps of 2: 7 of 30 samples give
        // 350 / 30 = 11 stars and print as 22.00%.
        const double percent = 2.0 * a;
        if (index == -1)
            ::print(s, "<Min  %s %.2lf%% (%ld)", bar, percent, static_cast<long>(count));
        else if (index == numClasses)
            ::print(s, ">Max  %s %.2lf%% (%ld)\n", bar, percent, static_cast<long>(count));
        else
            ::print(s, "%4d  %s %.2lf%% (%ld)", index, bar, percent, static_cast<long>(count));
    }
}

// --- Statistics -----------------------------------------------------------

void Statistics::configure(int newType, CSimulation* owner)
{
    if (newType < STAT_MIN || newType > STAT_TIMEWEIGHTED)
        fatal("Statistics: Bad type");
    stattype = newType;
    // The reset also clears the owner, so the owner has to be stored after it.
    vars.accum = Accumulators{};
    vars.accum.owner = owner;
}

void Statistics::sample()
{
    if (stattype == STAT_NONE)
        fatal("Statistics: not initiated", "stattype == STAT_NONE");
    Accumulators& acc = vars.accum;
    const double v = VarReference::value();
    switch (stattype) {
    case STAT_MIN:
        // The first sample is taken whatever its value. Compared with the initial 0.0 instead, a
        // minimum of positive samples would stay 0; the maximum has the mirrored case.
        if (acc.count++ == 0 || v < acc.second)
            acc.second = v;
        break;
    case STAT_MAX:
        if (acc.count++ == 0 || v > acc.second)
            acc.second = v;
        break;
    case STAT_MEAN:
        ++acc.count;
        acc.sum += v;
        break;
    case STAT_SUM:
        acc.sum += v;
        break;
    case STAT_SUMSQ:
        acc.sum += v * v;
        break;
    case STAT_STDDEV:
        ++acc.count;
        acc.sum += v;
        acc.second += v * v;
        break;
    case STAT_TIMEWEIGHTED: {
        if (!acc.owner)
            fatal("Statistics: not initiated", "vars.accum.owner == NULL");
        const double now = acc.owner->time();
        // Adds the previous value times the time it was held, then remembers the new one. Sampling
        // 3 at time 2 and 5 at time 6 adds (6 - 2) * 3 = 12; the 5 counts only at the next sample.
        // Time before the first sample adds 0, as lastValue starts at 0.
        acc.integral += (now - acc.lastTime) * acc.lastValue;
        acc.lastValue = v;
        acc.lastTime = now;
        break;
    }
    default:
        break;
    }
}

double Statistics::value() const
{
    const Accumulators& acc = vars.accum;
    switch (stattype) {
    case STAT_MIN:
    case STAT_MAX:
        return acc.second;
    case STAT_MEAN:
        return acc.count ? acc.sum / acc.count : 0.0;
    case STAT_SUM:
    case STAT_SUMSQ:
        return acc.sum;
    case STAT_STDDEV: {
        if (!acc.count)
            return 0.0;
        // Mean of the squares minus square of the mean, over all samples. For 2 and 4 the sums are
        // 6 and 20, so the mean is 3, the variance 10 - 9 = 1 and the result 1.
        const double mean = acc.sum / acc.count;
        const double variance = acc.second / acc.count - mean * mean;
        // Rounding can make the variance of equal samples slightly negative.
        return variance > 0.0 ? std::sqrt(variance) : 0.0;
    }
    case STAT_TIMEWEIGHTED:
        // This is the integral up to the last sample, not divided by the elapsed time.
        return acc.integral;
    default:
        return 0.0;
    }
}

void Statistics::print(CSimulation* s)
{
    static const char* const labels[] = {nullptr, "Minimum",        "Maximum",        "Mean value",
                                         "Sum",   "Sum of squares", "Std. deviation", "Time-weighted sum"};
    // Keeps the index inside the label table and away from its null first entry.
    if (stattype < STAT_MIN || stattype > STAT_TIMEWEIGHTED)
        fatal("Statistics: invalid type");
    // Without a simulation the line goes to the kernel's own output, whereas a histogram treats a
    // null handler as fatal.
    if (s)
        ::print(s, "Statistics: %s: %lf", labels[stattype], value());
    else
        kernelPrint("Statistics: %s: %lf", labels[stattype], value());
}
