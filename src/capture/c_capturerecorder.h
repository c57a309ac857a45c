#pragma once
// Recording of cables into pcapng files, and saving a sniffer's frames.
//
// A recording follows its cables through the frame observer of the
// connection: every frame that crosses one of them, in either direction, is
// copied into the recording's writer (c_capturewriter.h), whose own thread
// translates it into its wire form and writes it. Simulation thread only.
//
// A recording ends when it is stopped, when its last cable is removed, when
// the simulation ends, or when a write fails; then it writes what it holds,
// closes the file and logs one line. After a write error the file keeps the
// whole blocks written before it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/c_capturewriter.h"
#include "capture/c_pcapng.h"
#include "net/c_frameobserver.h"

class C_Sniffer;

// One cable to record and its interface name ("A–B").
struct CaptureCable {
    C_Connection* connection;
    std::string name;
};

class C_CaptureRecording : public C_FrameObserver {
public:
    C_CaptureRecording() = default;
    ~C_CaptureRecording() override;

    // Opens the file, writes the section header and one interface per cable
    // and starts following the cables. Empty on success, else the reason
    // (nothing is followed then).
    std::string start(const std::string& path, const std::string& topology, const std::vector<CaptureCable>& cables);
    // Ends the recording: empty on success, else the reason of a failed write.
    std::string stop();

    // False once ended; a failed write found here ends the recording.
    bool isActive();
    bool follows(const C_Connection* connection) const;
    // A cable made while the recording runs: followed from now on, as a
    // further interface of the file.
    void follow(const CaptureCable& cable);
    const std::string& path() const { return writer.path(); }
    // Frames appended so far.
    std::uint64_t frameCount() const { return frames; }

    void frameCarried(C_Connection& connection, int direction, const C_Packet& frame, double time) override;
    void connectionGone(C_Connection& connection) override;

private:
    // Writes out, closes and logs `why` (or the failed write). The cables
    // stay followed, inertly, until release(): this may run inside the
    // cable's own notification.
    void end(const std::string& why);
    void release();

    struct Followed {
        C_Connection* connection;
        std::uint32_t interfaceId;
    };
    C_CaptureWriter writer;
    std::vector<Followed> cables;
    std::uint32_t nextInterfaceId = 0;
    std::uint64_t frames = 0;
    bool active = false;
};

// The recordings of one simulation: at most one per cable, and at most one
// of the whole topology.
class C_CaptureRecorder {
public:
    C_CaptureRecorder() = default;
    ~C_CaptureRecorder();
    C_CaptureRecorder(const C_CaptureRecorder&) = delete;
    C_CaptureRecorder& operator=(const C_CaptureRecorder&) = delete;

    // Empty on success, else the reason; a refused start changes nothing.
    std::string startCable(const CaptureCable& cable, const std::string& path, const std::string& topology);
    std::string startAll(const std::vector<CaptureCable>& cables, const std::string& path,
                         const std::string& topology);
    // Empty on success (with `summary` telling what was written), else the reason.
    std::string stopCable(const C_Connection* connection, std::string& summary);
    std::string stopAll(std::string& summary);
    // A recording of this cable alone is running.
    bool isRecording(const C_Connection* connection);
    bool isRecordingAll();
    // A cable was made: the recording of the whole topology takes it too.
    void cableAdded(const CaptureCable& cable);
    // Ends every recording (the simulation ends).
    void endAll();
    // Empty when `path` may be written, else the reason (no name, or a
    // running recording writes it).
    std::string refusePath(const std::string& path);

private:
    // Drops recordings that ended by themselves.
    void sweep();
    std::string stopOne(std::unique_ptr<C_CaptureRecording>& r, std::string& summary);

    std::vector<std::pair<const C_Connection*, std::unique_ptr<C_CaptureRecording>>> single;
    std::unique_ptr<C_CaptureRecording> all;
};

// Writes the frames the sniffer holds, oldest first, as a pcapng file with
// one interface named `cableName`. Empty on success, else the reason.
std::string saveSnifferPcapng(const C_Sniffer& sniffer, const std::string& cableName, const std::string& topology,
                              const std::string& path);
