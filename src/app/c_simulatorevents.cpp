/*
 * Forwards the model's reports at once, on the thread that makes them, to the repaint hook, the
 * frame listener, the recorder or the event log. The only state gathered here is the drop table,
 * which dropped() fills and dropsAt() reads. It is keyed by device address, so an entry has to be
 * forgotten when its device is destroyed.
 */
#include "app/c_simulatorevents.h"

#include "capture/c_capturerecorder.h"
#include "net/c_frameevents.h"
#include "net/writelog.h"

void C_SimulatorEvents::repaint()
{
    if (onRepaint)
        onRepaint();
}

void C_SimulatorEvents::framePut(C_Connection& cable, int direction, const C_Packet& frame)
{
    if (frames.listening())
        frames.report(&simulation(), cable, direction, frame);
}

void C_SimulatorEvents::decided(const ModelEvent& e)
{
    if (frames.listening())
        frames.decided(&simulation(), e);
}

void C_SimulatorEvents::frameCarried(C_Connection& cable, int direction, const C_Packet& frame)
{
    captures.frameCarried(cable, direction, frame);
}

void C_SimulatorEvents::cableGone(C_Connection& cable)
{
    captures.cableGone(cable);
}

void C_SimulatorEvents::dropped(const C_Device& where, DropReason reason)
{
    // The first drop at a device creates its row with every count at zero, then raises the one for
    // this reason.
    ++drops[&where][std::size_t(reason)];
}

C_SimulatorEvents::DropCounts C_SimulatorEvents::dropsAt(const C_Device& device) const
{
    auto it = drops.find(&device);
    // A device without drops gets a row of zeros, and the lookup adds no entry to the table.
    return it == drops.end() ? DropCounts{} : it->second;
}

const char* dropReasonName(DropReason reason)
{
    // The names are indexed by the enum value, so they must stand in the order of DropReason. The
    // assertion below checks only their number, not their order.
    static constexpr const char* NAMES[] = {"not-for-us",  "malformed",    "unknown-protocol", "no-cable",
                                            "link-down",   "port-blocked", "filtered",         "no-route",
                                            "ttl-expired", "arp-timeout",  "no-receiver",      "stale",
                                            "refused",     "unwanted"};
    static_assert(std::size(NAMES) == std::size_t(DropReason::Count));
    return NAMES[std::size_t(reason)];
}

void C_SimulatorEvents::logEvent(const ModelEvent& e)
{
    writeEventLine(&simulation(), e);
}
