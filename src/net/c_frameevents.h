#pragma once
// Frames put on cables, for a whole simulation: the simulation's channel
// (c_modelevents.h) reports each frame here at the moment the sending side
// hands it to its cable, before it crosses. One listener at a time sees
// every cable; with none, or for a frame its wants() declines, a frame
// costs a test and nothing is decoded or copied. The summary comes from
// the function the simulation sets (the capture layer's frameSummary).
#include <memory>
#include <string>
#include <vector>

#include "base/language.h"

class C_Connection;
class C_Device;
class C_Packet;
class CSimulation;
struct ModelEvent;

// What a device decided and why (a decision event, c_event.h), rendered in
// both languages when it was reported.
struct FrameReason {
    std::string device;
    std::string text[2];  // by Language

    const std::string& in(Language language) const { return text[int(language)]; }
    // "Switch_3 knows 02:.. on port 2: forwards".
    std::string line(Language language) const { return device + " " + in(language); }
};

struct FrameEvent {
    double time = 0;    // simulated ns
    std::string stamp;  // the time in the event log's form
    const C_Connection* cable = nullptr;
    int direction = 0;     // 0 first end to second, 1 back
    std::string from, to;  // device names
    int fromPort = -1, toPort = -1;
    std::string protocol;                   // the short name of its protocol (capture/c_protocols.h)
    std::string summary;                    // one line, see C_FrameEvents::Summary
    std::shared_ptr<const C_Packet> frame;  // a copy of the frame as it was put on the cable
    // The device that put it; only valid during the report.
    const C_Device* sender = nullptr;
    // What the sender decided that put this frame (C_FrameStepper fills it).
    std::vector<FrameReason> reasons;
};

class C_FrameListener {
public:
    virtual ~C_FrameListener() = default;
    // Asked first, so that a listener that takes few frames costs no
    // decoding of the others.
    virtual bool wants(double time) const
    {
        (void)time;
        return true;
    }
    // Simulation thread, inside the cable's process: the listener must not
    // block, activate or hold.
    virtual void framePut(const FrameEvent& event) = 0;
    // A decision event at `time`; the event is valid only during the call.
    virtual void decided(const ModelEvent& /*event*/, double /*time*/) {}
};

class C_FrameEvents {
public:
    // The one-line summary of a frame and its protocol's short name; none
    // leaves both empty.
    using Summary = std::string (*)(const C_Packet& frame, std::string* protocol);
    void setSummary(Summary s) { summary = s; }
    void setListener(C_FrameListener* l) { listener = l; }
    C_FrameListener* getListener() const { return listener; }
    bool listening() const { return listener != nullptr; }

    // A cable's report; only called while listening().
    void report(CSimulation* simulation, const C_Connection& cable, int direction, const C_Packet& frame);
    // A decision event; only called while listening().
    void decided(CSimulation* simulation, const ModelEvent& event);

private:
    C_FrameListener* listener = nullptr;
    Summary summary = nullptr;
};
