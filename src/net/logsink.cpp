/*
 * Stores lines in a ring addressed by running line numbers: line i sits in slot i % limit, and
 * total, oldest and drained are such numbers. append moves total and, once the ring is full,
 * oldest; drain moves only drained, so tail and contains still see drained lines.
 */
#include "net/logsink.h"

#include <algorithm>
#include <cassert>

LogSink::LogSink(std::size_t capacity) : limit(capacity)
{
    assert(capacity > 0);
}

void LogSink::append(std::string_view line)
{
    std::lock_guard lock(mutex);
    if (tee)
        tee(line);
    // With a limit of 3, the fourth line has number 3 and overwrites slot 0; oldest then becomes 4
    // - 3 = 1.
    if (ring.size() < limit)
        ring.emplace_back(line);
    else
        ring[std::size_t(total % limit)].assign(line);
    ++total;
    if (kept() > limit)
        oldest = total - limit;
    if (notify)
        notify();
}

std::vector<std::string> LogSink::drain()
{
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    // Lines overwritten before they were drained are skipped: with drained 2 and oldest 5, reading
    // starts at 5.
    const std::uint64_t from = std::max(drained, oldest);
    taken.reserve(std::size_t(total - from));
    for (std::uint64_t i = from; i < total; ++i)
        taken.push_back(at(i));
    drained = total;
    return taken;
}

std::vector<std::string> LogSink::tail() const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> all;
    all.reserve(kept());
    for (std::uint64_t i = oldest; i < total; ++i)
        all.push_back(at(i));
    return all;
}

bool LogSink::contains(std::string_view text) const
{
    std::lock_guard lock(mutex);
    for (std::uint64_t i = oldest; i < total; ++i)
        if (at(i).find(text) != std::string::npos)
            return true;
    return false;
}

void LogSink::clear()
{
    std::lock_guard lock(mutex);
    ring.clear();
    ring.shrink_to_fit();
    // The emptied ring fills again from slot 0, so the numbers must restart with it.
    total = oldest = drained = 0;
}

bool LogSink::empty() const
{
    std::lock_guard lock(mutex);
    return std::max(drained, oldest) == total;
}

void LogSink::setNotify(Notify callback)
{
    std::lock_guard lock(mutex);
    notify = std::move(callback);
}

void LogSink::setTee(Tee callback)
{
    std::lock_guard lock(mutex);
    tee = std::move(callback);
}

LogSink& logSink()
{
    static LogSink sink;
    return sink;
}
