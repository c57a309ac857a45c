#pragma once
// Simulated time (nanoseconds) as "hh:mm:ss" with an optional fraction.
#include <cstddef>
#include <string>

class CSimulation;

// Room for any stamp that formatSimTimeTo writes (the end time of a stopped
// simulation, DBL_MAX, has over 300 digits of hours).
constexpr std::size_t SIM_TIME_TEXT_MAX = 400;

// The simulation's present time(): hours, minutes and seconds each at least
// two digits, then, with the fraction, "." and the nanoseconds of the second
// in nine digits (1 s + 5 ns -> "00:00:01.000000005"). The time is rounded
// to a whole nanosecond first, so a fraction that rounds up carries into the
// seconds.
std::string formatSimTime(const CSimulation* simulation, bool withFraction);
// The same text for t into buf (SIM_TIME_TEXT_MAX bytes); returns its
// length. No terminating zero.
std::size_t formatSimTimeTo(char* buf, double t, bool withFraction);
