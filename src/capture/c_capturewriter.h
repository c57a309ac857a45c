#pragma once
// The writing side of a recording: a thread of its own that translates the
// recorded model frames into their wire form and writes them to the file,
// so that the simulation thread only copies each frame's bytes once.
//
// The simulation thread appends frames to a chunk (add) and hands full
// chunks over; the writer thread takes them in order. So that the file can
// be read while it is recorded, the writer thread also takes a chunk that
// has waited FLUSH_PERIOD and writes every whole block it holds. A write error stops
// the writing (the file keeps the whole blocks written before it) and is
// seen by the simulation thread through failed() and error().
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "capture/c_pcapng.h"
#include "capture/c_wireformat.h"

class C_CaptureWriter {
public:
    C_CaptureWriter() = default;
    ~C_CaptureWriter();
    C_CaptureWriter(const C_CaptureWriter&) = delete;
    C_CaptureWriter& operator=(const C_CaptureWriter&) = delete;

    // Creates the file with `head` (on the caller's thread) and starts the
    // writer thread. Empty on success, else the reason.
    std::string open(const std::string& path, std::span<const std::uint8_t> head);
    const std::string& path() const { return file.path(); }
    bool isFile(const std::string& other) const { return file.isFile(other); }
    // Frames in the file; final once finish() has returned.
    std::uint64_t framesWritten() const { return file.packetsWritten(); }

    // Simulation thread: one frame of the model for interface `interfaceId`.
    void add(std::uint32_t interfaceId, int direction, double time, std::span<const std::uint8_t> frame);
    // Simulation thread: a further interface named `name`, written in its
    // place among the frames (pcapng allows interfaces after packets).
    void addInterface(std::string_view name);
    bool failed() const { return failure.load(std::memory_order_acquire); }
    // The reason of a failed write (valid once failed() is true).
    std::string error();

    // Hands over what is left, waits until everything is written and closes
    // the file. Empty on success, else the reason of the first failed write.
    std::string finish();

    // Bytes collected before a chunk is handed over.
    static constexpr std::size_t CHUNK_SIZE = std::size_t(64) << 10;
    // Chunks waiting beyond this make add() wait for the writer (a disk far
    // slower than the simulation).
    static constexpr std::size_t MAX_QUEUED = 1024;
    // Longest wall-clock time a frame waits before its block is in the file.
    static constexpr std::chrono::milliseconds FLUSH_PERIOD{500};

private:
    void handOver();
    void run();
    // `whole`: every block goes to the file now.
    void write(const std::vector<std::uint8_t>& chunk, bool whole);
    // Writer thread: every whole block in the file's buffer to the file.
    void flushFile();

    C_PcapngFile file;
    std::mutex chunkMutex;  // taken before `mutex` when both are held
    std::vector<std::uint8_t> chunk;
    std::vector<std::uint8_t> wire;  // writer thread
    C_WireTranslator translator;     // writer thread

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable drained;
    std::deque<std::vector<std::uint8_t>> queue;
    bool closing = false;
    std::string failedBecause;
    std::atomic<bool> failure{false};
    std::thread thread;
};
