#include "net/logsink.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "kernel/formatsimtime.h"

namespace {
constexpr std::size_t FIRST_RING_BYTES = 64 * 1024;
}  // namespace

LogSink::LogSink(std::size_t capacity) : limit(capacity)
{
    assert(capacity > 0);
}

namespace {
// The stamp of the last time formatted on this thread: lines come in runs
// of one time (a flood reaches a whole level of a tree at once).
struct LastStamp {
    static constexpr std::size_t MAX = 64;
    double time = std::numeric_limits<double>::quiet_NaN();
    std::size_t length = 0;
    char text[MAX];
};

void stampedLine(double time, std::string_view body, std::string& out)
{
    thread_local LastStamp last;
    if (time != last.time) {
        char buf[SIM_TIME_TEXT_MAX + 3];
        buf[0] = '[';
        std::size_t n = 1 + formatSimTimeTo(buf + 1, time, true);
        buf[n++] = ']';
        buf[n++] = ' ';
        if (n > LastStamp::MAX) {
            out.assign(buf, n);
            out += body;
            return;
        }
        std::copy(buf, buf + n, last.text);
        last.length = n;
        last.time = time;
    }
    out.assign(last.text, last.length);
    out += body;
}
}  // namespace

std::string_view LogSink::bodyAt(std::uint64_t index) const
{
    const Line& l = lineAt(index);
    return {bytes.data() + std::size_t(l.at & (bytes.size() - 1)), l.length};
}

void LogSink::lineInto(std::uint64_t index, std::string& out) const
{
    const double time = lineAt(index).time;
    if (std::isnan(time))
        out.assign(bodyAt(index));
    else
        stampedLine(time, bodyAt(index), out);
}

std::uint64_t LogSink::reserve(std::size_t length)
{
    if (bytes.size() < length + 1)
        grow(length + 1);
    for (;;) {
        const std::size_t size = bytes.size();
        // A line never wraps: one that would is written from the ring's start.
        std::uint64_t at = head;
        const std::uint64_t offset = at & (size - 1);
        if (offset + length > size)
            at += size - offset;
        const std::uint64_t start = kept() ? lines[oldestSlot].at : at;
        if (at + length - start <= size)
            return at;
        grow(2 * size);
    }
}

// Copies the kept lines to the start of a ring of at least `atLeast` bytes
// (a power of two).
void LogSink::grow(std::size_t atLeast)
{
    Bytes larger(std::bit_ceil(std::max({atLeast, 2 * bytes.size(), FIRST_RING_BYTES})));
    std::uint64_t at = 0;
    for (std::uint64_t i = oldest; i < total; ++i) {
        const std::string_view text = bodyAt(i);
        std::copy(text.begin(), text.end(), larger.begin() + std::ptrdiff_t(at));
        lines[std::size_t(i % limit)].at = at;
        at += text.size();
    }
    bytes.swap(larger);
    head = at;
}

void LogSink::append(std::string_view line)
{
    std::lock_guard lock(mutex);
    if (tee)
        tee(line);
    put(line, std::numeric_limits<double>::quiet_NaN());
}

void LogSink::appendStamped(double time, std::string_view body)
{
    std::lock_guard lock(mutex);
    if (tee) {
        thread_local std::string line;
        stampedLine(time, body, line);
        tee(line);
    }
    put(body, time);
}

void LogSink::put(std::string_view line, double time)
{
    if (lines.empty())
        lines.resize(limit);
    if (kept() == limit) {
        ++oldest;
        oldestSlot = oldestSlot + 1 == limit ? 0 : oldestSlot + 1;
    }
    const std::uint64_t at = reserve(line.size());
    std::copy(line.begin(), line.end(), bytes.begin() + std::ptrdiff_t(at & (bytes.size() - 1)));
    lines[newestSlot] = {at, line.size(), time};
    newestSlot = newestSlot + 1 == limit ? 0 : newestSlot + 1;
    head = at + line.size();
    ++total;
    if (notify)
        notify();
}

std::vector<std::string> LogSink::drain()
{
    std::vector<std::string> taken;
    taken.resize(drainInto(taken));
    return taken;
}

std::size_t LogSink::drainInto(std::vector<std::string>& into)
{
    std::lock_guard lock(mutex);
    const std::uint64_t from = std::max(drained, oldest);
    const std::size_t n = std::size_t(total - from);
    if (into.size() < n)
        into.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        lineInto(from + k, into[k]);
    drained = total;
    return n;
}

std::vector<std::string> LogSink::tail() const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> all;
    all.reserve(kept());
    for (std::uint64_t i = oldest; i < total; ++i)
        lineInto(i, all.emplace_back());
    return all;
}

bool LogSink::contains(std::string_view text) const
{
    std::lock_guard lock(mutex);
    std::string line;
    for (std::uint64_t i = oldest; i < total; ++i) {
        lineInto(i, line);
        if (line.find(text) != std::string_view::npos)
            return true;
    }
    return false;
}

void LogSink::clear()
{
    std::lock_guard lock(mutex);
    lines.clear();
    lines.shrink_to_fit();
    bytes.clear();
    bytes.shrink_to_fit();
    head = total = oldest = drained = 0;
    oldestSlot = newestSlot = 0;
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
