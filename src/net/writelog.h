#pragma once
// The event log's writer: one line per event, "[" + simulated time + "] " +
// text. The model writes through its channel (c_modelevents.h), whose
// implementations hand the line here with the clock of their simulation.
//
// Destinations: 0 appends the line to LOG_FILE_NAME in the working
// directory (opened and closed for every line), 1 writes it to standard
// error, 2 hands it to logSink() for the front end. Nothing is written while
// simulationStopping is set; destination-2 lines are dropped while the list
// hold flag is set. Safe to call from any thread; lines are never mixed.
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/ipaddress.h"
#include "net/c_event.h"

constexpr int LOG_TO_FILE = 0;
constexpr int LOG_TO_TRACE = 1;
constexpr int LOG_TO_LIST = 2;
constexpr const char* LOG_FILE_NAME = "KORVAL.log";
// Stands for the simulated time while no network simulation exists.
constexpr const char* NO_TIME_STAMP = " none ";

void setLogDestination(int destination);
// Set while the front end saves the list to a file.
void setLogListHold(int hold);
int logListHold();

class CSimulation;

// The parts one after the other as one line, stamped with the clock's time
// (NO_TIME_STAMP without a clock); with an address, " %d.%d.%d.%d" after
// them.
void writeLogLine(const CSimulation* clock, std::initializer_list<std::string_view> parts,
                  const IpAddress* address = nullptr);
// The line of a log event, stamped with the clock's time. The list keeps
// the event itself and renders it when it is read; the other destinations
// take its line in the active language.
void writeEventLine(const CSimulation* clock, const ModelEvent& event);
