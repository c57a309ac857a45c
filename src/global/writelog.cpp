/*
 * Stamps each text with the simulated time and sends it to the destination selected at that
 * moment: a file, standard error or the in-memory list. The two-argument overloads only join their
 * parts and pass the result on to the main writeLog, which drops it while the simulation is
 * stopping.
 */
#include "global/writelog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "global/formatsimtime.h"
#include "global/logsink.h"
#include "global/simulationstate.h"

namespace {
std::atomic<int> destination{LOG_TO_FILE};
std::atomic<int> listHold{0};
// Serialises the file and standard-error destinations.
std::mutex outputMutex;
}  // namespace

void setLogDestination(int value)
{
    destination.store(value);
}

int logDestination()
{
    return destination.load();
}

void setLogListHold(int hold)
{
    listHold.store(hold);
}

int logListHold()
{
    return listHold.load();
}

std::string logLine(std::string_view text)
{
    const CSimulation* simulation = simulatorInstance.load();
    std::string line = "[";
    // Without a current simulation there is no clock to read, so a fixed stamp takes its place.
    line += simulation ? formatSimTime(simulation, true) : NO_TIME_STAMP;
    line += "] ";
    line += text;
    return line;
}

void writeLog(std::string_view text)
{
    if (simulationStopping.load())
        return;
    std::string line = logLine(text);
    switch (destination.load()) {
    case LOG_TO_FILE: {
        line += '\n';
        std::lock_guard lock(outputMutex);
        // Opened and closed for each line, so nothing stays buffered between calls; if the open
        // fails, the line is dropped silently.
        if (std::FILE* file = std::fopen(LOG_FILE_NAME, "a")) {
            std::fwrite(line.data(), 1, line.size(), file);
            std::fclose(file);
        }
        break;
    }
    case LOG_TO_TRACE: {
        line += '\n';
        std::lock_guard lock(outputMutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        break;
    }
    case LOG_TO_LIST:
        // While the hold is nonzero, lines are discarded, not queued for later.
        if (!listHold.load())
            logSink().append(std::move(line));
        break;
    default:
        break;
    }
}

void writeLog(std::string_view text, std::string_view more)
{
    std::string joined(text);
    joined += ' ';
    joined += more;
    writeLog(joined);
}

void writeLog(std::string_view text, IpAddress address)
{
    std::string joined(text);
    for (int i = 0; i < 4; ++i) {
        joined += i == 0 ? ' ' : '.';
        joined += std::to_string(address.octet(i));
    }
    writeLog(joined);
}
