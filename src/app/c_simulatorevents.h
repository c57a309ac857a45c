#pragma once
// The application core's side of the model's channel (c_modelevents.h), one
// per simulator: log lines go to the event log's writer stamped with the
// simulation's time (the front ends drain them from its list), repaints to
// the hook the application installs (which queues them to the front end),
// frames to the frame stepper's listener and to the capture recorder, a
// device's console output to the console attached to the device (the
// element's console link, which queues it to the front end); drops are
// counted by device and reason.
#include <array>
#include <functional>
#include <unordered_map>

#include "net/c_modelevents.h"
#include "protocols/c_packet.h"

class C_CaptureRecorder;
class C_FrameEvents;

class C_SimulatorEvents : public C_ModelEvents {
public:
    C_SimulatorEvents(CSimulation& simulation, C_FrameEvents& initFrames, C_CaptureRecorder& initCaptures)
        : C_ModelEvents(simulation), frames(initFrames), captures(initCaptures)
    {
    }

    // Set before the simulation runs; called on the simulation thread, so
    // it must only queue.
    std::function<void()> onRepaint;

    void repaint() override;
    void framePut(C_Connection& cable, int direction, const C_Packet& frame) override;
    void frameCarried(C_Connection& cable, int direction, const C_Packet& frame) override;
    void cableGone(C_Connection& cable) override;
    void dropped(const C_Device& where, DropReason reason) override;

    // Packets dropped at a device since it was made, by DropReason.
    using DropCounts = std::array<long, std::size_t(DropReason::Count)>;
    DropCounts dropsAt(const C_Device& device) const;
    // The device goes: its counts with it.
    void forgetDrops(const C_Device& device) { drops.erase(&device); }
    void forgetAllDrops() { drops.clear(); }

protected:
    void logEvent(const ModelEvent& e) override;
    void decided(const ModelEvent& e) override;

private:
    C_FrameEvents& frames;
    C_CaptureRecorder& captures;
    std::unordered_map<const C_Device*, DropCounts> drops;
};

// The name `drops` prints for a reason: "no-route", "arp-timeout", ...
const char* dropReasonName(DropReason reason);
