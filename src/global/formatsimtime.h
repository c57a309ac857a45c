#pragma once
// Simulated time (nanoseconds) as "hh:mm:ss" with an optional fraction.
#include <string>

class CSimulation;

// The simulation's present time(): hours, minutes and seconds each at least
// two digits, then, with the fraction, "." and the remaining nanoseconds
// rounded and written without leading zeros (1 s + 5 ns -> "00:00:01.5").
std::string formatSimTime(const CSimulation* simulation, bool withFraction);
