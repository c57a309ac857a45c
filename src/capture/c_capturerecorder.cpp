/*
 * Copies the frames crossing followed cables into pcapng writers, one writer per recording, and
 * separately saves a sniffer's stored frames. The recorder receives each frame, picks at most two
 * recordings for the cable (its own and the topology's) and passes the frame on with the
 * simulation time. A recording that fails or loses its last cable ends by itself but stays listed
 * until a sweep, a stop or endAll drops it. Calling isActive is therefore a working step: there a
 * failed write turns into an ended, logged recording.
 */
#include "capture/c_capturerecorder.h"

#include <algorithm>

#include "capture/c_wireformat.h"
#include "kernel/simulation.h"
#include "net/c_connection.h"
#include "net/c_sniffer.h"
#include "protocols/c_packet.h"

namespace {
// pcapng numbers interfaces by the order of their blocks, so the order of names fixes the ids that
// start() hands out.
std::vector<std::uint8_t> head(const std::string& topology, const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> out;
    pcapng::appendSectionHeader(out, pcapng::APPLICATION, topology);
    for (const std::string& name : names)
        pcapng::appendInterface(out, name);
    return out;
}

std::string framesText(std::uint64_t n)
{
    return std::to_string(n) + (n == 1 ? " frame" : " frames");
}
}  // namespace

// ---- one recording ------------------------------------------------------

C_CaptureRecording::~C_CaptureRecording()
{
    // The returned error can be dropped here, since stop() also puts it in the log through logEnd.
    if (active)
        (void)stop();
    release();
}

std::string C_CaptureRecording::start(const std::string& path, const std::string& topology,
                                      const std::vector<CaptureCable>& list)
{
    std::vector<std::string> names;
    for (const CaptureCable& c : list)
        names.push_back(c.name);
    // Opening comes before cables and active change, so after a refusal the recording follows
    // nothing and its destructor logs no end.
    if (std::string error = writer.open(path, head(topology, names)); !error.empty())
        return error;
    std::uint32_t id = 0;
    for (const CaptureCable& c : list) {
        cables.push_back({c.connection, id++});
    }
    nextInterfaceId = id;
    active = true;
    return {};
}

void C_CaptureRecording::follow(const CaptureCable& cable)
{
    if (!isActive() || follows(cable.connection))
        return;
    writer.addInterface(cable.name);
    // Ids of removed cables are not reused, as their interface blocks remain in the file: after
    // cables 0 and 1, a third gets 2 even if 0 has gone.
    cables.push_back({cable.connection, nextInterfaceId++});
}

bool C_CaptureRecording::follows(const C_Connection* connection) const
{
    return std::any_of(cables.begin(), cables.end(), [&](const Followed& f) { return f.connection == connection; });
}

bool C_CaptureRecording::isActive()
{
    // A write failure is acted on only when someone asks; end() clears active, so it is logged
    // once.
    if (active && writer.failed())
        end(false);
    return active;
}

void C_CaptureRecording::frameCarried(C_Connection& connection, int direction, const C_Packet& frame, double time)
{
    if (!isActive())
        return;
    const auto it =
        std::find_if(cables.begin(), cables.end(), [&](const Followed& f) { return f.connection == &connection; });
    if (it == cables.end())
        return;
    writer.add(it->interfaceId, direction, time, frame.bytes());
    // Counts frames handed to the writer, not frames written; after a failure logEnd reports both
    // numbers.
    ++frames;
}

void C_CaptureRecording::connectionGone(C_Connection& connection)
{
    std::erase_if(cables, [&](const Followed& f) { return f.connection == &connection; });
    // Without the check of active, a recording that a write error had already ended would be
    // finished and logged a second time.
    if (active && cables.empty())
        end(true);
}

void C_CaptureRecording::end(bool cableGone)
{
    active = false;
    const std::string error = writer.finish();
    logEnd(cableGone, error);
}

void C_CaptureRecording::logEnd(bool cableGone, const std::string& error)
{
    // After a failed write the file holds fewer frames than were recorded.
    if (error.empty())
        events.event(ModelEvent{EventKind::CaptureEnded,
                                nullptr,
                                {{"file", writer.path()}, {"cable-gone", cableGone}, {"frames", frames}}});
    else
        events.event(ModelEvent{
            EventKind::CaptureFailed,
            nullptr,
            {{"file", writer.path()}, {"error", error}, {"written", writer.framesWritten()}, {"frames", frames}}});
}

std::string C_CaptureRecording::stop()
{
    // Released before the early return, so a recording that ended by itself lets go of its cables
    // too.
    release();
    if (!active)
        return {};
    active = false;
    std::string error = writer.finish();
    logEnd(false, error);
    // With eight frames taken and five written, this adds "; the file holds 5 frames of 8".
    if (!error.empty())
        error += "; the file holds " + framesText(writer.framesWritten()) + " of " + std::to_string(frames);
    return error;
}

void C_CaptureRecording::release()
{
    cables.clear();
}

// ---- the recordings of a simulation -----------------------------------

C_CaptureRecorder::~C_CaptureRecorder()
{
    endAll();
}

void C_CaptureRecorder::sweep()
{
    // isActive() may itself end and log a recording whose write failed, just before it is erased.
    std::erase_if(single, [](auto& p) { return !p.second->isActive(); });
    if (all && !all->isActive())
        all.reset();
}

std::string C_CaptureRecorder::refusePath(const std::string& path)
{
    sweep();
    if (path.empty())
        return "no file name";
    for (const auto& [connection, r] : single)
        if (r->writesFile(path))
            return path + " is being recorded already";
    if (all && all->writesFile(path))
        return path + " is being recorded already";
    return {};
}

std::string C_CaptureRecorder::startCable(const CaptureCable& cable, const std::string& path,
                                          const std::string& topology)
{
    // Removes an ended entry for the same cable, so the list never gets a second one for it below.
    sweep();
    if (isRecording(cable.connection))
        return "the cable is being recorded already";
    if (std::string error = refusePath(path); !error.empty())
        return error;
    auto r = std::make_unique<C_CaptureRecording>(events, ++starts);
    if (std::string error = r->start(path, topology, {cable}); !error.empty())
        return error;
    single.emplace_back(cable.connection, std::move(r));
    return {};
}

std::string C_CaptureRecorder::startAll(const std::vector<CaptureCable>& cables, const std::string& path,
                                        const std::string& topology)
{
    sweep();
    if (all)
        return "the topology is being recorded already";
    if (cables.empty())
        return "the topology has no cable";
    if (std::string error = refusePath(path); !error.empty())
        return error;
    auto r = std::make_unique<C_CaptureRecording>(events, ++starts);
    if (std::string error = r->start(path, topology, cables); !error.empty())
        return error;
    all = std::move(r);
    return {};
}

std::string C_CaptureRecorder::stopOne(std::unique_ptr<C_CaptureRecording>& r, std::string& summary)
{
    const std::string error = r->stop();
    // The count is final only after stop(), and both it and the path must be read before reset()
    // destroys the recording.
    summary = framesText(r->framesInFile()) + " written to " + r->path();
    r.reset();
    return error;
}

std::string C_CaptureRecorder::stopCable(const C_Connection* connection, std::string& summary)
{
    for (auto it = single.begin(); it != single.end(); ++it)
        if (it->first == connection) {
            // An entry not yet swept tells a recording that ended by itself from a cable with
            // none; no summary is set then.
            if (!it->second->isActive()) {
                single.erase(it);
                return "the recording has ended already (see the log)";
            }
            std::string error = stopOne(it->second, summary);
            // stopOne leaves a null pointer in the entry, which the other loops would dereference,
            // so it is erased at once.
            single.erase(it);
            return error;
        }
    return "the cable is not being recorded";
}

std::string C_CaptureRecorder::stopAll(std::string& summary)
{
    if (!all)
        return "the topology is not being recorded";
    if (!all->isActive()) {
        all.reset();
        return "the recording has ended already (see the log)";
    }
    return stopOne(all, summary);
}

bool C_CaptureRecorder::isRecording(const C_Connection* connection)
{
    return std::any_of(single.begin(), single.end(),
                       [&](auto& p) { return p.first == connection && p.second->isActive(); });
}

bool C_CaptureRecorder::isRecordingAll()
{
    return all && all->isActive();
}

void C_CaptureRecorder::cableAdded(const CaptureCable& cable)
{
    if (isRecordingAll())
        all->follow(cable);
}

void C_CaptureRecorder::endAll()
{
    // Destroying a running recording stops it: its destructor finishes the writer and logs the
    // end.
    single.clear();
    all.reset();
}

template <class F>
void C_CaptureRecorder::forEachFollowing(const C_Connection& cable, F&& f)
{
    C_CaptureRecording* mine = nullptr;
    for (auto& [connection, r] : single)
        if (connection == &cable)
            mine = r.get();
    // In the order the recordings started, as their log lines come.
    C_CaptureRecording* first = mine;
    C_CaptureRecording* second = all.get();
    // If the topology started as number 1 and this cable as number 2, the two are swapped and the
    // topology goes first. With a single recording the null pointer is skipped below.
    if (first && second && second->startedAt() < first->startedAt())
        std::swap(first, second);
    if (first)
        f(*first);
    if (second)
        f(*second);
}

void C_CaptureRecorder::frameCarried(C_Connection& cable, int direction, const C_Packet& frame)
{
    if (!recording())
        return;
    const double time = cable.getEvents().simulation().time();
    forEachFollowing(cable, [&](C_CaptureRecording& r) { r.frameCarried(cable, direction, frame, time); });
}

void C_CaptureRecorder::cableGone(C_Connection& cable)
{
    forEachFollowing(cable, [&](C_CaptureRecording& r) { r.connectionGone(cable); });
}

// ---- the sniffer's frames ---------------------------------------------

std::string saveSnifferPcapng(const C_Sniffer& sniffer, const std::string& cableName, const std::string& topology,
                              const std::string& path)
{
    if (path.empty())
        return "no file name";
    std::vector<std::uint8_t> blocks = head(topology, {cableName});
    std::vector<std::uint8_t> wire;
    C_WireTranslator translator;
    sniffer.forEachFrame([&](const C_Packet& frame, double time, int direction) {
        // The buffer is reused for every frame; without clearing, a packet would also carry the
        // bytes of the frames before it.
        wire.clear();
        translator.append(frame.bytes(), wire);
        pcapng::appendPacket(blocks, 0, pcapng::timeStamp(time), wire, direction);
    });
    C_PcapngFile file;
    if (std::string error = file.open(path, blocks); !error.empty())
        return error;
    return file.close();
}
