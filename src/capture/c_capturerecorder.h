#pragma once
// Recording of cables into pcapng files, and saving a sniffer's frames.
//
// The recorder follows the frames of its simulation's channel
// (c_modelevents.h): every frame that crosses a recorded cable, in either
// direction, is copied into its recording's writer (c_capturewriter.h), whose own thread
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
#include "net/c_modelevents.h"

class C_Sniffer;

// One cable to record and its interface name ("A–B").
struct CaptureCable {
    C_Connection* connection;
    std::string name;
};

class C_CaptureRecording {
public:
    // Logs its end through `events`; `sequence` orders it among the
    // recordings of its recorder.
    C_CaptureRecording(C_ModelEvents& initEvents, std::uint64_t sequence) : events(initEvents), started(sequence) {}
    ~C_CaptureRecording();
    C_CaptureRecording(const C_CaptureRecording&) = delete;
    C_CaptureRecording& operator=(const C_CaptureRecording&) = delete;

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
    // The recording writes the file `other` names (c_pcapng.h).
    bool writesFile(const std::string& other) const { return writer.isFile(other); }
    // Frames appended so far.
    std::uint64_t frameCount() const { return frames; }
    // Frames the file holds, once the recording has ended.
    std::uint64_t framesInFile() const { return writer.framesWritten(); }
    std::uint64_t startedAt() const { return started; }

    // A frame crossed one of the cables (others are ignored) at `time`.
    void frameCarried(C_Connection& connection, int direction, const C_Packet& frame, double time);
    // A cable is being destroyed: no longer followed.
    void connectionGone(C_Connection& connection);

private:
    // Writes out, closes and logs the end (or the failed write); cableGone:
    // ended as its last cable went. The cables stay followed, inertly,
    // until release().
    void end(bool cableGone);
    void logEnd(bool cableGone, const std::string& error);
    void release();

    C_ModelEvents& events;
    struct Followed {
        C_Connection* connection;
        std::uint32_t interfaceId;
    };
    C_CaptureWriter writer;
    std::vector<Followed> cables;
    std::uint32_t nextInterfaceId = 0;
    std::uint64_t frames = 0;
    std::uint64_t started;
    bool active = false;
};

// The recordings of one simulation: at most one per cable, and at most one
// of the whole topology. Whoever implements the simulation's channel hands
// the recorder the frames carried and the cables gone.
class C_CaptureRecorder : public C_FrameFollower {
public:
    explicit C_CaptureRecorder(C_ModelEvents& initEvents) : events(initEvents) {}
    ~C_CaptureRecorder() override;
    C_CaptureRecorder(const C_CaptureRecorder&) = delete;
    C_CaptureRecorder& operator=(const C_CaptureRecorder&) = delete;

    // Empty on success, else the reason; a refused start changes nothing.
    std::string startCable(const CaptureCable& cable, const std::string& path, const std::string& topology);
    std::string startAll(const std::vector<CaptureCable>& cables, const std::string& path, const std::string& topology);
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
    // True while some recording may follow a cable.
    bool recording() const { return all || !single.empty(); }

    void frameCarried(C_Connection& cable, int direction, const C_Packet& frame) override;
    void cableGone(C_Connection& cable) override;
    // Empty when `path` may be written, else the reason (no name, or a
    // running recording writes that file, under whatever name).
    std::string refusePath(const std::string& path);

private:
    // Drops recordings that ended by themselves.
    void sweep();
    // f(recording) for each recording that may follow the cable.
    template <class F>
    void forEachFollowing(const C_Connection& cable, F&& f);
    std::string stopOne(std::unique_ptr<C_CaptureRecording>& r, std::string& summary);

    C_ModelEvents& events;
    std::uint64_t starts = 0;  // recordings made
    std::vector<std::pair<const C_Connection*, std::unique_ptr<C_CaptureRecording>>> single;
    std::unique_ptr<C_CaptureRecording> all;
};

// Writes the frames the sniffer holds, oldest first, as a pcapng file with
// one interface named `cableName`. Empty on success, else the reason.
std::string saveSnifferPcapng(const C_Sniffer& sniffer, const std::string& cableName, const std::string& topology,
                              const std::string& path);
