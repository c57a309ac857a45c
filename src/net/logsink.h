#pragma once
// The event log's in-memory destination: the newest LOG_TAIL_LINES lines,
// kept for the front ends (the desktop's list, the CLI's `log` and
// `expect-log`); older lines fall out of it. Writers never wait for a
// consumer: an append copies the line into a ring of bytes under one short
// lock. The ring grows (doubling) only when the lines it must keep no longer
// fit, so once it has grown to the log's usual lines an append allocates
// nothing.
//
// A front end drains the lines it has not yet taken (the tail still keeps
// them), or installs a notify callback that tells it lines are waiting (the
// GUI posts a queued event from it and drains on its own thread). A tee
// sees every line as it is appended, whether or not the tail keeps it (the
// CLI's `--log FILE`).
//
// A line written as an event (c_event.h) is kept as its event: the kind,
// the device's name and the fields, copied into the ring. Its text is
// rendered, in the active language, only when the line is read, and a
// reader may take the event itself (the JSON log).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/c_event.h"

// A kept line as its event, valid only during the call that hands it over.
// A line written as text is an untyped event whose field "text" is the line
// after its stamp.
struct LogRecord {
    double time;  // simulated time; NaN when the line has none
    EventKind kind;
    std::string_view device;  // the device's name; empty for none
    std::span<const EventField> fields;
    std::string_view line;  // the whole line, "[stamp] text"
    // The stamp between the brackets, and the text after "] ".
    std::string_view stamp() const;
    std::string_view text() const;
};

// How many of the newest lines the front ends keep in memory.
constexpr std::size_t LOG_TAIL_LINES = 100000;

class LogSink {
public:
    // Called on the writer's thread with the sink's lock held: it must be
    // cheap, must not block and must not call into the sink or the log.
    using Notify = std::function<void()>;
    using Tee = std::function<void(std::string_view line)>;
    using RecordTee = std::function<void(const LogRecord& record)>;
    using RecordVisit = std::function<void(const LogRecord& record)>;

    explicit LogSink(std::size_t capacity = LOG_TAIL_LINES);

    void append(std::string_view line);
    // The line "[" + stamp of `time` + "] " + body. The stamp is formatted
    // only when the line is read (drained, searched, teed), so a line that
    // falls out of the tail unread costs no formatting.
    void appendStamped(double time, std::string_view body);
    // The event, stamped with `time` (NaN: the stamp of no clock). Copies the
    // device's name and the fields; renders nothing unless a tee is set.
    void appendEvent(double time, const ModelEvent& event);
    // Removes from the waiting lines and returns, oldest first, every line
    // appended since the last drain that the tail still keeps.
    std::vector<std::string> drain();
    // The same into lines[0, n), n returned: the vector never shrinks and
    // its strings are reused, so a caller that keeps it allocates nothing
    // once its strings are long enough.
    std::size_t drainInto(std::vector<std::string>& lines);
    // Every line the tail keeps, oldest first, drained or not.
    std::vector<std::string> tail() const;
    // True when some kept line contains text, in the active language or
    // in Slovak.
    bool contains(std::string_view text) const;
    // Forgets every line.
    void clear();
    // No line waits to be drained.
    bool empty() const;
    std::size_t capacity() const { return limit; }
    // Replaces the callback (null for none). Once it returns, the previous
    // callback is no longer running and will not be called again.
    void setNotify(Notify notify);
    void setTee(Tee tee);
    // Sees every line as its record, like the tee.
    void setRecordTee(RecordTee tee);
    // Every kept line as its record, oldest first.
    void visitKept(const RecordVisit& visit) const;

private:
    // Where a line's bytes start in the byte ring (a count of bytes since
    // the last clear or growth, taken modulo the ring's size) and its length.
    struct Line {
        std::uint64_t at;
        double time;  // NaN: no stamp of a clock
        std::uint32_t length;
        std::uint16_t kind;  // TEXT_LINE: the bytes are the line's text
    };
    static constexpr std::uint16_t TEXT_LINE = 0xFFFF;
    std::size_t kept() const { return std::size_t(total - oldest); }
    const Line& lineAt(std::uint64_t index) const { return lines[std::size_t(index % limit)]; }
    std::string_view bodyAt(std::uint64_t index) const;
    // The whole line into out (replaced), in the language.
    void lineInto(std::uint64_t index, std::string& out, Language language) const;
    void lineInto(std::uint64_t index, std::string& out) const { lineInto(index, out, activeLanguage()); }
    void put(std::string_view body, double time);
    // A new line of `length` bytes: makes room (dropping the oldest line when
    // the ring of lines is full) and returns where its bytes go; finishLine
    // then keeps it as the newest.
    std::uint64_t startLine(std::size_t length);
    void finishLine(const Line& line);
    // The line's record (a text line's record points into `text`, which must
    // stay alive while it is used).
    struct Decoded;
    void decode(std::uint64_t index, Decoded& out) const;
    // The tees see the newest line.
    void teeNewest();
    // Makes room for `length` contiguous bytes after the newest line; returns
    // where they start.
    std::uint64_t reserve(std::size_t length);
    void grow(std::size_t atLeast);

    const std::size_t limit;
    mutable std::mutex mutex;
    std::vector<Line> lines;    // a ring of `limit` slots
    // Grows without zeroing: every byte is written before it is read.
    template <class T>
    struct UninitialisedAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UninitialisedAllocator<U>;
        };
        template <class U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using Bytes = std::vector<char, UninitialisedAllocator<char>>;
    Bytes bytes;                // the ring of line bytes (a power of two)
    std::uint64_t head = 0;     // end of the newest line's bytes
    std::uint64_t total = 0;    // lines appended since the last clear
    std::uint64_t oldest = 0;   // index of the oldest kept line
    std::uint64_t drained = 0;  // index of the first line not yet drained
    std::size_t oldestSlot = 0;  // oldest % limit
    std::size_t newestSlot = 0;  // total % limit
    Notify notify;
    Tee tee;
    RecordTee recordTee;
};

// The process-wide sink behind log destination 2.
LogSink& logSink();
