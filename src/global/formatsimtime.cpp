#include "global/formatsimtime.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "simulator/simulation.h"

namespace {
constexpr double NS_PER_HOUR = 3.6e12;
constexpr double NS_PER_MINUTE = 6e10;
constexpr double NS_PER_SECOND = 1e9;

// The whole parts stay doubles: "%.0f" of a whole number is the same text
// as "%d" and cannot overflow at the end time of a stopped simulation.
// "%.0f" of the value; to_chars in fixed format with precision 0 gives the
// same digits, without the cost of printf.
void appendWhole(std::string& text, double value)
{
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    if (result.ec == std::errc()) {
        text.append(buf, result.ptr);
        return;
    }
    std::snprintf(buf, sizeof buf, "%.0f", value);
    text += buf;
}

void appendField(std::string& text, double value, const char* separator)
{
    if (value < 10)
        text += '0';
    appendWhole(text, value);
    text += separator;
}
}  // namespace

std::string formatSimTime(const CSimulation* simulation, bool withFraction)
{
    assert(simulation);
    const double t = simulation->time();
    const double hours = std::trunc(t / NS_PER_HOUR);
    double r = t - hours * NS_PER_HOUR;
    const double minutes = std::trunc(r / NS_PER_MINUTE);
    r -= minutes * NS_PER_MINUTE;
    const double seconds = std::trunc(r / NS_PER_SECOND);
    r -= seconds * NS_PER_SECOND;

    std::string text;
    appendField(text, hours, ":");
    appendField(text, minutes, ":");
    appendField(text, seconds, "");
    if (withFraction) {
        text += '.';
        appendWhole(text, r);
    }
    return text;
}
