#include "global/formatsimtime.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "simulator/simulation.h"

namespace {
constexpr double NS_PER_HOUR = 3.6e12;
constexpr double NS_PER_MINUTE = 6e10;
constexpr double NS_PER_SECOND = 1e9;

// The whole parts stay doubles: "%.0f" of a whole number is the same text
// as "%d" and cannot overflow at the end time of a stopped simulation.
void appendField(std::string& text, double value, const char* separator)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, value < 10 ? "0%.0f%s" : "%.0f%s", value, separator);
    text += buf;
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
        char buf[64];
        std::snprintf(buf, sizeof buf, ".%.0f", r);
        text += buf;
    }
    return text;
}
