/*
 * Builds log lines and sends each to the one destination set at that moment: the log file,
 * standard error or the in-memory sink. Both writers first ask anyoneKeeps, so a line nobody would
 * get costs no formatting. For the sink they hand over the time with the unstamped body or the
 * event and leave rendering to the reader; otherwise they stamp the thread's reused buffer, append
 * the text and pass it to emit.
 */
#include "net/writelog.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <limits>
#include <mutex>

#include "kernel/formatsimtime.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/logsink.h"

namespace {
// Read once per line, so a change made meanwhile cannot split a line's handling between two
// destinations.
std::atomic<int> destination{LOG_TO_FILE};
// Non-zero discards lines meant for the list; the other destinations ignore it.
std::atomic<int> listHold{0};
// Serialises the file and standard-error destinations.
std::mutex outputMutex;
}  // namespace

void setLogDestination(int value)
{
    destination.store(value);
}

void setLogListHold(int hold)
{
    listHold.store(hold);
}

int logListHold()
{
    return listHold.load();
}

namespace {
// The line of the calling thread, reused so that a line costs no allocation
// once the buffer has grown to the longest line.
std::string& lineBuffer()
{
    thread_local std::string buffer;
    return buffer;
}

// "[" + stamp + "] " into line (cleared first).
void putStamp(std::string& line, const CSimulation* simulation)
{
    line.clear();
    if (!simulation) {
        line += '[';
        line += NO_TIME_STAMP;
        line += "] ";
        return;
    }
    char buf[SIM_TIME_TEXT_MAX + 3];
    buf[0] = '[';
    std::size_t n = 1 + formatSimTimeTo(buf + 1, simulation->time(), true);
    buf[n++] = ']';
    buf[n++] = ' ';
    line.append(buf, n);
}

void putAddress(std::string& line, IpAddress address)
{
    char buf[16];
    char* p = buf;
    for (int i = 0; i < 4; ++i) {
        *p++ = i == 0 ? ' ' : '.';
        p = std::to_chars(p, buf + sizeof buf, unsigned(address.octet(i))).ptr;
    }
    line.append(buf, p);
}

// Whether a line written now would reach any destination.
bool anyoneKeeps(int where)
{
    // While the simulation is stopping, lines are dropped for every destination.
    if (simulationStopping.load(std::memory_order_relaxed))
        return false;
    switch (where) {
    case LOG_TO_FILE:
    case LOG_TO_TRACE:
        return true;
    case LOG_TO_LIST:
        return !listHold.load(std::memory_order_relaxed);
    default:
        return false;
    }
}

// Appends the newline to the caller's buffer, so the line and its end go out in a single write
// under the lock.
void emit(int where, std::string& line)
{
    switch (where) {
    case LOG_TO_FILE: {
        line += '\n';
        std::lock_guard lock(outputMutex);
        // Opened and closed for each line, so nothing stays buffered between lines; if the file
        // cannot be opened, the line is dropped.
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
        // Reached only by lines without a clock, which already carry their stamp in the text.
        logSink().append(line);
        break;
    default:
        break;
    }
}
}  // namespace

void writeLogLine(const CSimulation* clock, std::initializer_list<std::string_view> parts, const IpAddress* address)
{
    const int where = destination.load(std::memory_order_relaxed);
    if (!anyoneKeeps(where))
        return;
    std::string& line = lineBuffer();
    // The list formats the stamp only for the lines someone reads.
    const bool lazyStamp = where == LOG_TO_LIST && clock;
    if (lazyStamp)
        line.clear();
    else
        putStamp(line, clock);
    for (std::string_view part : parts)
        line += part;
    if (address)
        putAddress(line, *address);
    if (lazyStamp)
        logSink().appendStamped(clock->time(), line);
    else
        emit(where, line);
}

void writeEventLine(const CSimulation* clock, const ModelEvent& event)
{
    const int where = destination.load(std::memory_order_relaxed);
    // Decision events are not written to any destination.
    if (isDecision(event.kind) || !anyoneKeeps(where))
        return;
    if (where == LOG_TO_LIST) {
        // NaN tells the sink that there is no clock, and it then renders NO_TIME_STAMP.
        logSink().appendEvent(clock ? clock->time() : std::numeric_limits<double>::quiet_NaN(), event);
        return;
    }
    std::string& line = lineBuffer();
    putStamp(line, clock);
    // The language is fixed here, at writing, whereas an event kept by the sink takes the language
    // active when it is read.
    appendEventText(line, event.kind, event.device ? std::string_view(event.device->getName()) : std::string_view(),
                    std::span<const EventField>(event.fields.begin(), event.fields.size()), activeLanguage());
    emit(where, line);
}
