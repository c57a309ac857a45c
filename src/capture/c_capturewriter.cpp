/*
 * Packs frames from the simulation thread into byte chunks and passes them through a bounded queue
 * to a writer thread, which unpacks them and appends them as pcapng blocks to the file's buffer.
 * `chunkMutex` guards the chunk being filled, while `mutex` guards the queue, `closing` and the
 * error text. The writer starts only once `open` has created the file, and `finish` hands over the
 * rest, sets `closing` and joins it.
 */
#include "capture/c_capturewriter.h"

#include <cstring>

#include "capture/c_wireformat.h"

namespace {
// A frame in a chunk: this record, then `length` bytes.
struct FrameRecord {
    std::uint32_t interfaceId;
    std::int32_t direction;
    double time;
    std::uint32_t length;
};

// The direction of a record that names a new interface instead of a frame.
constexpr std::int32_t INTERFACE_RECORD = -1;
}  // namespace

C_CaptureWriter::~C_CaptureWriter()
{
    (void)finish();
}

std::string C_CaptureWriter::open(const std::string& path, std::span<const std::uint8_t> head)
{
    // The file is opened before the thread starts, so after a failure there is no thread and
    // finish() returns at once.
    if (std::string error = file.open(path, head); !error.empty())
        return error;
    // A chunk still below CHUNK_SIZE can take one more record with a frame of up to 2048 bytes
    // without reallocating.
    chunk.reserve(CHUNK_SIZE + sizeof(FrameRecord) + 2048);
    thread = std::thread([this] { run(); });
    return {};
}

void C_CaptureWriter::add(std::uint32_t interfaceId, int direction, double time, std::span<const std::uint8_t> frame)
{
    const FrameRecord r{interfaceId, direction, time, std::uint32_t(frame.size())};
    bool full = false;
    {
        std::lock_guard guard(chunkMutex);
        const std::size_t at = chunk.size();
        // Entries are packed without alignment. With a 24-byte record and 60-byte frames an entry
        // takes 84 bytes, so the 781st brings the chunk to 65604 bytes, past CHUNK_SIZE.
        chunk.resize(at + sizeof r + frame.size());
        std::memcpy(chunk.data() + at, &r, sizeof r);
        if (!frame.empty())
            std::memcpy(chunk.data() + at + sizeof r, frame.data(), frame.size());
        full = chunk.size() >= CHUNK_SIZE;
    }
    // Done after the guard is gone, because handOver() locks chunkMutex again and the mutex is not
    // recursive.
    if (full)
        handOver();
}

void C_CaptureWriter::addInterface(std::string_view name)
{
    add(0, INTERFACE_RECORD, 0.0,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
}

void C_CaptureWriter::handOver()
{
    // Only this thread appends, so the chunk the writer may take meanwhile
    // is empty: the order of the frames holds.
    std::vector<std::uint8_t> full;
    {
        std::lock_guard guard(chunkMutex);
        if (chunk.empty())
            return;
        full.swap(chunk);
        chunk.reserve(CHUNK_SIZE + sizeof(FrameRecord) + 2048);
    }
    std::unique_lock lock(mutex);
    // The writer keeps taking chunks even after a failed write, so this wait cannot hang on a
    // broken file.
    drained.wait(lock, [this] { return queue.size() < MAX_QUEUED; });
    queue.push_back(std::move(full));
    lock.unlock();
    wake.notify_one();
}

std::string C_CaptureWriter::error()
{
    std::lock_guard lock(mutex);
    return failedBecause;
}

void C_CaptureWriter::run()
{
    std::unique_lock lock(mutex);
    bool flushDue = false;
    for (;;) {
        if (!wake.wait_for(lock, FLUSH_PERIOD, [this] { return closing || !queue.empty(); })) {
            // A period without a full chunk: take the one being filled.
            lock.unlock();
            {
                // Holding both locks while the chunk moves keeps a later chunk from being queued
                // ahead of it.
                std::lock_guard guard(chunkMutex);
                lock.lock();
                if (!chunk.empty()) {
                    queue.push_back(std::move(chunk));
                    chunk = {};
                }
            }
            flushDue = true;
            if (queue.empty()) {
                // Blocks of earlier chunks may still wait in the file's buffer.
                lock.unlock();
                if (!failure.load())
                    flushFile();
                flushDue = false;
                lock.lock();
                continue;
            }
        }
        // Only `closing` leads here with an empty queue, so chunks still queued at the end are
        // taken first.
        if (queue.empty())
            break;
        std::vector<std::uint8_t> next = std::move(queue.front());
        queue.pop_front();
        const bool stopped = failure.load();
        // A due flush waits for the last queued chunk: of three, the first two go through
        // writeIfFull() and the third is flushed.
        const bool flushNow = flushDue && queue.empty();
        lock.unlock();
        drained.notify_one();
        if (!stopped)
            write(next, flushNow);
        if (flushNow)
            flushDue = false;
        lock.lock();
    }
    lock.unlock();
    if (!failure.load()) {
        // Closing flushes what is still buffered, so it can fail too and is reported like a failed
        // write.
        const std::string error = file.close();
        if (!error.empty()) {
            std::lock_guard guard(mutex);
            failedBecause = error;
            failure.store(true, std::memory_order_release);
        }
    }
}

void C_CaptureWriter::write(const std::vector<std::uint8_t>& frames, bool whole)
{
    for (std::size_t at = 0; at + sizeof(FrameRecord) <= frames.size();) {
        FrameRecord r;
        // Copied out because a record may start at any byte offset, where access through a
        // FrameRecord pointer would be misaligned.
        std::memcpy(&r, frames.data() + at, sizeof r);
        at += sizeof r;
        const std::span<const std::uint8_t> frame(frames.data() + at, r.length);
        at += r.length;
        if (r.direction == INTERFACE_RECORD) {
            pcapng::appendInterface(file.buffer(),
                                    std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()));
            continue;
        }
        wire.clear();
        translator.append(frame, wire);
        pcapng::appendPacket(file.buffer(), r.interfaceId, pcapng::timeStamp(r.time), wire, r.direction);
    }
    if (whole) {
        flushFile();
    } else if (std::string error = file.writeIfFull(); !error.empty()) {
        std::lock_guard lock(mutex);
        failedBecause = error;
        failure.store(true, std::memory_order_release);
    }
}

void C_CaptureWriter::flushFile()
{
    if (file.buffer().empty())
        return;
    if (std::string error = file.flush(); !error.empty()) {
        std::lock_guard lock(mutex);
        failedBecause = error;
        failure.store(true, std::memory_order_release);
    }
}

std::string C_CaptureWriter::finish()
{
    // True after a failed open() or an earlier finish(); error() still holds the reason of a
    // failed write.
    if (!thread.joinable())
        return {};
    handOver();
    {
        std::lock_guard lock(mutex);
        closing = true;
    }
    wake.notify_one();
    thread.join();
    return error();
}
