/*
 * Guards the queued lines with one mutex and the callback with another, so a notification never
 * runs under the line lock.
 */
#include "global/logsink.h"

void LogSink::append(std::string line)
{
    {
        std::lock_guard lock(linesMutex);
        lines.push_back(std::move(line));
    }
    // Holding this lock during the call makes setNotify wait for a running callback.
    std::lock_guard lock(notifyMutex);
    if (notify)
        notify();
}

std::vector<std::string> LogSink::drain()
{
    std::deque<std::string> taken;
    {
        std::lock_guard lock(linesMutex);
        taken.swap(lines);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

void LogSink::clear()
{
    std::lock_guard lock(linesMutex);
    lines.clear();
}

bool LogSink::empty() const
{
    std::lock_guard lock(linesMutex);
    return lines.empty();
}

void LogSink::setNotify(Notify callback)
{
    std::lock_guard lock(notifyMutex);
    notify = std::move(callback);
}

LogSink& logSink()
{
    static LogSink sink;
    return sink;
}
