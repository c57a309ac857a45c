/*
 * Keeps log lines in two rings, one of fixed-size entries and one of raw bytes, and turns them
 * back into text or records when they are read. A write calls startLine to get contiguous bytes,
 * copies its body there, then calls finishLine to publish the entry and run the callbacks, all
 * under one hold of the mutex. Readers walk the indexes up to total, and lineInto or decode takes
 * each body out of the byte ring. Line indexes and byte positions are running counts, reduced to a
 * slot or an offset on access. The private helpers expect the lock to be held already.
 */
#include "net/logsink.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/formatsimtime.h"
#include "net/c_device.h"
#include "net/writelog.h"

namespace {
// A floor that matters only while the ring is empty, since later growth at least doubles it.
constexpr std::size_t FIRST_RING_BYTES = 64 * 1024;
// The most fields a kept event holds; more are not kept.
constexpr std::size_t MAX_FIELDS = 16;
}  // namespace

// record.fields is a span over this object's own array, so a decoded value must stay where it is:
// a copy's span would still point into the original.
struct LogSink::Decoded {
    LogRecord record{};
    EventField fields[MAX_FIELDS];
};

// Empty when the line does not open with a bracketed stamp. For "[12] up" the "] " is found at 3,
// so substr(1, 2) gives "12".
std::string_view LogRecord::stamp() const
{
    if (line.empty() || line[0] != '[')
        return {};
    const std::size_t end = line.find("] ");
    return end == std::string_view::npos ? std::string_view() : line.substr(1, end - 1);
}

// A line without a complete stamp is all text and comes back whole; "[12] up" gives the part from
// 3 + 2, "up".
std::string_view LogRecord::text() const
{
    const std::size_t end = line.empty() || line[0] != '[' ? std::string_view::npos : line.find("] ");
    return end == std::string_view::npos ? line : line.substr(end + 2);
}

LogSink::LogSink(std::size_t capacity) : limit(capacity)
{
    // Slots are found by index % limit, so a limit of zero would divide by zero.
    assert(capacity > 0);
}

namespace {
// The stamp of the last time formatted on this thread: lines come in runs
// of one time (a flood reaches a whole level of a tree at once).
struct LastStamp {
    static constexpr std::size_t MAX = 64;
    // NaN differs from every number, so the first line of each thread always formats its stamp.
    double time = std::numeric_limits<double>::quiet_NaN();
    std::size_t length = 0;
    char text[MAX];
};

// "[" + stamp of time (NaN: of no clock) + "] " into out (replaced).
void putStamp(double time, std::string& out)
{
    if (std::isnan(time)) {
        out = "[";
        out += NO_TIME_STAMP;
        out += "] ";
        return;
    }
    thread_local LastStamp last;
    if (time != last.time) {
        char buf[SIM_TIME_TEXT_MAX + 3];
        buf[0] = '[';
        std::size_t n = 1 + formatSimTimeTo(buf + 1, time, true);
        buf[n++] = ']';
        buf[n++] = ' ';
        // A stamp too long for the cache goes straight out and leaves the cached one as it was.
        if (n > LastStamp::MAX) {
            out.assign(buf, n);
            return;
        }
        std::copy(buf, buf + n, last.text);
        last.length = n;
        last.time = time;
    }
    out.assign(last.text, last.length);
}

void stampedLine(double time, std::string_view body, std::string& out)
{
    putStamp(time, out);
    out += body;
}

// The event's line with its stamp into out (replaced).
void renderedLine(const LogRecord& r, std::string& out, Language language)
{
    putStamp(r.time, out);
    appendEventText(out, r.kind, r.device, r.fields, language);
}

// The record's bytes: the device's name (2 bytes of length, then the
// bytes), the number of fields (1 byte), then per field its key (1 byte of
// length, the bytes), the index of its value's type (1 byte) and the value
// (a text as 4 bytes of length and the bytes, else the value's own bytes).
template <class T>
char* putBytes(char* p, const T& value)
{
    // memcpy because the values are packed without padding and may lie at addresses unaligned for
    // their type.
    std::memcpy(p, &value, sizeof value);
    return p + sizeof value;
}

char* putText(char* p, std::string_view text)
{
    if (text.empty())
        return p;  // its data may be null
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Must agree with what appendEvent writes after the type index. The cases follow the order of
// EventValue's alternatives, as the switch in decode does, so a new or moved alternative has to be
// changed in both.
std::size_t valueSize(const EventValue& v)
{
    switch (v.index()) {
    case 0:
        return sizeof(std::uint32_t) + std::get<0>(v).size();
    case 1:
        return sizeof(long long);
    case 2:
        return sizeof(IpAddress);
    default:
        return sizeof(MacAddress);
    }
}

template <class T>
const char* takeBytes(const char* p, T& value)
{
    std::memcpy(&value, p, sizeof value);
    return p + sizeof value;
}
}  // namespace

// The mask stands for a modulo because the ring's size is a power of two. The view points into the
// ring, so an append, a growth or a clear may invalidate it.
std::string_view LogSink::bodyAt(std::uint64_t index) const
{
    const Line& l = lineAt(index);
    return {bytes.data() + std::size_t(l.at & (bytes.size() - 1)), l.length};
}

void LogSink::lineInto(std::uint64_t index, std::string& out, Language language) const
{
    const Line& l = lineAt(index);
    if (l.kind != TEXT_LINE) {
        // Separate from the Decoded objects that teeNewest and visitKept hold, so rendering a line
        // does not disturb the record they are about to pass on.
        thread_local Decoded d;
        decode(index, d);
        renderedLine(d.record, out, language);
    } else if (std::isnan(l.time)) {
        // Such a text carries whatever stamp its writer put in it and is copied unchanged.
        out.assign(bodyAt(index));
    } else {
        stampedLine(l.time, bodyAt(index), out);
    }
}

// Rebuilds the record as views into the byte ring and into d, copying no text; r.line is left to
// the caller. The reads must mirror the order and sizes of the writes in appendEvent.
void LogSink::decode(std::uint64_t index, Decoded& d) const
{
    const Line& l = lineAt(index);
    const std::string_view body = bodyAt(index);
    LogRecord& r = d.record;
    r.time = l.time;
    if (l.kind == TEXT_LINE) {
        r.kind = EventKind::Untyped;
        r.device = {};
        // A line without a clock's stamp holds its own stamp.
        LogRecord whole{};
        whole.line = body;
        // whole.text() is a view of the ring's bytes, not of the local record, so it outlives it.
        d.fields[0] = {"text", std::isnan(l.time) ? whole.text() : body};
        r.fields = std::span<const EventField>(d.fields, 1);
        return;
    }
    r.kind = EventKind(l.kind);
    const char* p = body.data();
    std::uint16_t nameLength = 0;
    p = takeBytes(p, nameLength);
    r.device = std::string_view(p, nameLength);
    p += nameLength;
    // Lengths and counts go through uint8_t because char may be signed: a key of 200 bytes would
    // otherwise read as negative.
    const std::size_t count = std::uint8_t(*p++);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t keyLength = std::uint8_t(*p++);
        const std::string_view key(p, keyLength);
        p += keyLength;
        const int type = *p++;
        EventValue value;
        switch (type) {
        case 0: {
            std::uint32_t length = 0;
            p = takeBytes(p, length);
            value = std::string_view(p, length);
            p += length;
            break;
        }
        case 1: {
            long long n = 0;
            p = takeBytes(p, n);
            value = n;
            break;
        }
        case 2: {
            IpAddress ip;
            p = takeBytes(p, ip);
            value = ip;
            break;
        }
        default: {
            MacAddress mac;
            p = takeBytes(p, mac);
            value = mac;
            break;
        }
        }
        // appendEvent caps the count at MAX_FIELDS, which keeps i inside the array.
        d.fields[i] = {key, value};
    }
    r.fields = std::span<const EventField>(d.fields, count);
}

// Only finds the place: head moves in finishLine, once the bytes are written.
std::uint64_t LogSink::reserve(std::size_t length)
{
    // Also makes the ring non-empty, which the mask size - 1 below relies on, even for a line of
    // no bytes.
    if (bytes.size() < length + 1)
        grow(length + 1);
    for (;;) {
        const std::size_t size = bytes.size();
        // A line never wraps: one that would is written from the ring's start.
        std::uint64_t at = head;
        const std::uint64_t offset = at & (size - 1);
        // With a ring of 65536, head at 65530 and 10 bytes to place, the 6 bytes left are skipped
        // and the line starts at 65536, offset 0.
        if (offset + length > size)
            at += size - offset;
        const std::uint64_t start = kept() ? lines[oldestSlot].at : at;
        // The span from the oldest kept line to the end of the new one, skipped bytes included,
        // must fit in the ring, or the new line would overwrite the oldest.
        if (at + length - start <= size)
            return at;
        // Growth moves the kept lines and head, so the place is worked out afresh.
        grow(2 * size);
    }
}

// Copies the kept lines to the start of a ring of at least `atLeast` bytes
// (a power of two).
void LogSink::grow(std::size_t atLeast)
{
    // From a ring of 65536, a request for 200000 bytes gives 262144, while one for 70000 gives the
    // doubled 131072.
    Bytes larger(std::bit_ceil(std::max({atLeast, 2 * bytes.size(), FIRST_RING_BYTES})));
    std::uint64_t at = 0;
    for (std::uint64_t i = oldest; i < total; ++i) {
        // The text is read at its old position before the entry's position is replaced; the old
        // ring stays in use until the swap.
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
    put(line, std::numeric_limits<double>::quiet_NaN());
}

void LogSink::appendStamped(double time, std::string_view body)
{
    std::lock_guard lock(mutex);
    put(body, time);
}

void LogSink::put(std::string_view line, double time)
{
    // startLine may replace the byte ring, so the address to copy to is taken only after it.
    const std::uint64_t at = startLine(line.size());
    std::copy(line.begin(), line.end(), bytes.begin() + std::ptrdiff_t(at & (bytes.size() - 1)));
    finishLine({at, time, std::uint32_t(line.size()), TEXT_LINE});
}

std::uint64_t LogSink::startLine(std::size_t length)
{
    if (lines.empty())
        lines.resize(limit);
    // The oldest line is dropped before room is sought, so its bytes can be reused at once instead
    // of forcing a growth.
    if (kept() == limit) {
        ++oldest;
        oldestSlot = oldestSlot + 1 == limit ? 0 : oldestSlot + 1;
    }
    return reserve(length);
}

void LogSink::finishLine(const Line& line)
{
    lines[newestSlot] = line;
    newestSlot = newestSlot + 1 == limit ? 0 : newestSlot + 1;
    head = line.at + line.length;
    // Counted before the tees run, because teeNewest looks the line up as total - 1.
    ++total;
    teeNewest();
    if (notify)
        notify();
}

// Sizes the record first, then writes exactly that many bytes. Names are cut at 65535 bytes and
// keys at 255 to fit their length prefixes, and both passes must apply the same limits.
void LogSink::appendEvent(double time, const ModelEvent& event)
{
    const std::string_view device = event.device ? std::string_view(event.device->getName()) : std::string_view();
    const std::size_t nameLength = std::min<std::size_t>(device.size(), 0xFFFF);
    const std::size_t count = std::min(event.fields.size(), MAX_FIELDS);
    std::size_t length = sizeof(std::uint16_t) + nameLength + 1;
    const EventField* fields = event.fields.begin();
    // The 2 is the key's length byte plus the type byte. Device "R1" with one field "port" holding
    // a number takes 2 + 2 + 1 for the head and 2 + 4 + 8 for the field, 19 bytes.
    for (std::size_t i = 0; i < count; ++i)
        length += 2 + std::min<std::size_t>(fields[i].key.size(), 0xFF) + valueSize(fields[i].value);

    std::lock_guard lock(mutex);
    const std::uint64_t at = startLine(length);
    char* p = bytes.data() + std::size_t(at & (bytes.size() - 1));
    p = putBytes(p, std::uint16_t(nameLength));
    p = putText(p, device.substr(0, nameLength));
    *p++ = char(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view key = fields[i].key.substr(0, 0xFF);
        const EventValue& v = fields[i].value;
        *p++ = char(key.size());
        p = putText(p, key);
        *p++ = char(v.index());
        if (const auto* text = std::get_if<std::string_view>(&v)) {
            p = putBytes(p, std::uint32_t(text->size()));
            p = putText(p, *text);
        } else if (const auto* n = std::get_if<long long>(&v)) {
            p = putBytes(p, *n);
        } else if (const auto* ip = std::get_if<IpAddress>(&v)) {
            p = putBytes(p, *ip);
        } else {
            p = putBytes(p, std::get<MacAddress>(v));
        }
    }
    finishLine({at, time, std::uint32_t(length), std::uint16_t(event.kind)});
}

void LogSink::teeNewest()
{
    // Without a tee the line is not rendered here, which keeps the append cheap.
    if (!tee && !recordTee)
        return;
    thread_local std::string line;
    Decoded d;
    decode(total - 1, d);
    lineInto(total - 1, line);
    d.record.line = line;
    if (tee)
        tee(line);
    if (recordTee)
        recordTee(d.record);
}

std::vector<std::string> LogSink::drain()
{
    std::vector<std::string> taken;
    taken.resize(drainInto(taken));
    return taken;
}

// Strings past the returned count keep their earlier contents, so a caller must use only the first
// n.
std::size_t LogSink::drainInto(std::vector<std::string>& into)
{
    std::lock_guard lock(mutex);
    // Lines that fell out undrained are skipped: with drained 5, oldest 8 and total 10, two lines
    // are returned.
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
    // Scripts written for the Slovak lines hold in English too.
    const Language active = activeLanguage();
    std::string line;
    for (std::uint64_t i = oldest; i < total; ++i) {
        lineInto(i, line, active);
        if (line.find(text) != std::string_view::npos)
            return true;
        // Only events can be rendered in another language; a text line would give the same result
        // twice.
        if (active != Language::Slovak && lineAt(i).kind != TEXT_LINE) {
            lineInto(i, line, Language::Slovak);
            if (line.find(text) != std::string_view::npos)
                return true;
        }
    }
    return false;
}

// Emptying both vectors makes the next append allocate them again, in startLine and reserve. The
// callbacks stay installed.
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
    // Writers run the callback under this same lock, so taking it waits for a running call to end.
    std::lock_guard lock(mutex);
    notify = std::move(callback);
}

void LogSink::setTee(Tee callback)
{
    std::lock_guard lock(mutex);
    tee = std::move(callback);
}

void LogSink::setRecordTee(RecordTee callback)
{
    std::lock_guard lock(mutex);
    recordTee = std::move(callback);
}

// visit runs with the lock held, so calling back into the sink from it would deadlock. The line
// buffer is reused, so the record's views do not outlast the call.
void LogSink::visitKept(const RecordVisit& visit) const
{
    std::lock_guard lock(mutex);
    std::string line;
    Decoded d;
    for (std::uint64_t i = oldest; i < total; ++i) {
        decode(i, d);
        lineInto(i, line);
        d.record.line = line;
        visit(d.record);
    }
}

LogSink& logSink()
{
    static LogSink sink;
    return sink;
}
