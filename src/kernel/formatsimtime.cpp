#include "kernel/formatsimtime.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "kernel/simulation.h"

namespace {
constexpr std::uint64_t NS_PER_SECOND = 1000000000;
constexpr std::uint64_t NS_PER_MINUTE = 60 * NS_PER_SECOND;
constexpr std::uint64_t NS_PER_HOUR = 60 * NS_PER_MINUTE;
constexpr int FRACTION_DIGITS = 9;
// Times from here on are formatted in floating point (hours past 2^63 ns).
constexpr double INTEGER_LIMIT = 9.2e18;

// Exactly `width` decimal digits of v, zero-padded.
char* putDigits(char* p, std::uint64_t v, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + v % 10);
        v /= 10;
    }
    return p + width;
}

// At least two digits.
char* putField(char* p, std::uint64_t v)
{
    if (v < 100)
        return putDigits(p, v, 2);
    char tmp[20];
    char* end = std::to_chars(tmp, tmp + sizeof tmp, v).ptr;
    for (char* q = tmp; q != end; ++q)
        *p++ = *q;
    return p;
}

// The whole number value (a double) in at least two digits.
char* putWholeField(char* p, char* end, double value)
{
    if (value < 10)
        *p++ = '0';
    const auto result = std::to_chars(p, end, value, std::chars_format::fixed, 0);
    if (result.ec == std::errc())
        return result.ptr;
    return p + std::snprintf(p, std::size_t(end - p), "%.0f", value);
}

// Past 2^63 ns every double is a whole number far beyond a second's
// resolution, so the split in floating point is exact enough and no
// rounding carry can occur.
std::size_t formatHuge(char* buf, double t, bool withFraction)
{
    char* end = buf + SIM_TIME_TEXT_MAX;
    const double hours = std::trunc(t / double(NS_PER_HOUR));
    double r = t - hours * double(NS_PER_HOUR);
    const double minutes = std::trunc(r / double(NS_PER_MINUTE));
    r -= minutes * double(NS_PER_MINUTE);
    const double seconds = std::trunc(r / double(NS_PER_SECOND));
    r -= seconds * double(NS_PER_SECOND);
    char* p = putWholeField(buf, end, hours);
    *p++ = ':';
    p = putWholeField(p, end, std::fmax(0.0, minutes));
    *p++ = ':';
    p = putWholeField(p, end, std::fmax(0.0, seconds));
    if (withFraction) {
        *p++ = '.';
        const double f = std::fmin(std::fmax(0.0, std::nearbyint(r)), double(NS_PER_SECOND - 1));
        p = putDigits(p, std::uint64_t(f), FRACTION_DIGITS);
    }
    return std::size_t(p - buf);
}
}  // namespace

std::size_t formatSimTimeTo(char* buf, double t, bool withFraction)
{
    if (!(t >= 0))
        t = 0;
    if (t >= INTEGER_LIMIT)
        return formatHuge(buf, t, withFraction);
    // Round to nearest, ties to even: the rounding of "%.0f".
    const auto ns = std::uint64_t(std::nearbyint(t));
    char* p = putField(buf, ns / NS_PER_HOUR);
    *p++ = ':';
    p = putDigits(p, ns / NS_PER_MINUTE % 60, 2);
    *p++ = ':';
    p = putDigits(p, ns / NS_PER_SECOND % 60, 2);
    if (withFraction) {
        *p++ = '.';
        p = putDigits(p, ns % NS_PER_SECOND, FRACTION_DIGITS);
    }
    return std::size_t(p - buf);
}

std::string formatSimTime(const CSimulation* simulation, bool withFraction)
{
    assert(simulation);
    char buf[SIM_TIME_TEXT_MAX];
    return std::string(buf, formatSimTimeTo(buf, simulation->time(), withFraction));
}
