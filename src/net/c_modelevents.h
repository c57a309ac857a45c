#pragma once
// The model's one channel to the outside world, one per simulation. A
// device is given it when it is made; its interfaces, services and
// processes reach it through the device, a cable through its first end. The
// model finds its simulation (the clock, the owner of its processes) here
// as well: no model code reads a process-wide global for either.
//
// What goes through it: the event log, repaints of port states, the frames
// cables carry (captures, stepping) and a device's console output (ping,
// tracert), which the channel relays to the console attached to the
// device.
//
// Every call comes from the simulation thread. An implementation must not
// block and must not activate, hold or passivate: the application core
// queues what a front end needs and delivers it on the front end's thread;
// a test bench records it.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/ipaddress.h"
#include "net/c_event.h"

class CSimulation;
class C_Connection;
class C_ConsoleOutput;
class C_Device;
class C_Packet;
enum class DropReason;

// The frame part of the channel, on its own so that a party that follows
// frames (the recordings of captures) can be handed them by whatever
// implements the channel. `direction` is 0 from the cable's first end to
// its second, 1 back. None may keep or change the frame, nor destroy the
// cable.
class C_FrameFollower {
public:
    virtual ~C_FrameFollower() = default;
    // The sending side hands the frame to the cable, before it crosses.
    virtual void framePut(C_Connection& /*cable*/, int /*direction*/, const C_Packet& /*frame*/) {}
    // The frame has crossed and reaches the far interface.
    virtual void frameCarried(C_Connection& /*cable*/, int /*direction*/, const C_Packet& /*frame*/) {}
    // The cable is being destroyed.
    virtual void cableGone(C_Connection& /*cable*/) {}
};

class C_ModelEvents : public C_FrameFollower {
public:
    explicit C_ModelEvents(CSimulation& simulation) : sim(&simulation) {}
    ~C_ModelEvents() override = default;
    C_ModelEvents(const C_ModelEvents&) = delete;
    C_ModelEvents& operator=(const C_ModelEvents&) = delete;

    CSimulation& simulation() const { return *sim; }

    // An event at the simulation's present instant (c_event.h): every line
    // of the event log is one. The default hands a log kind to logEvent and
    // a decision, while explaining(), to decided().
    virtual void event(const ModelEvent& e);

    // Decisions are reported only while someone explains frames (the
    // stepper): a call site tests this first, so that a run nobody steps
    // pays a branch and builds no event.
    bool explaining() const { return explain; }
    void setExplaining(bool on) { explain = on; }

    // A device's port states changed (the managed switch's port colours).
    virtual void repaint() {}

    // A packet went nowhere: the device discarded it for the reason (see
    // DropReason in c_packet.h). Called for every drop: keep it cheap.
    virtual void dropped(const C_Device& /*where*/, DropReason /*reason*/) {}

    // A device's console output: the C_ConsoleOutput operations
    // (c_consoleoutput.h) the model uses, relayed to the console attached
    // to the device; dropped while none is.
    void consolePrintRequest(const C_Device& device, std::string_view text);
    void consoleAppendText(const C_Device& device, std::string_view text);
    void consoleAppendPrompt(const C_Device& device);
    void consoleSetBusy(const C_Device& device, bool busy);

    // Simulation thread: the device's console output goes to `console` from
    // now on (null: nowhere). Not owned: whoever attaches it detaches it, or
    // all consoles, before the console or the device goes.
    void attachConsole(const C_Device& device, C_ConsoleOutput* console);
    void detachConsoles() { consoles.clear(); }

    // Frames on cables: the C_FrameFollower operations, called by every
    // cable of the simulation for every frame (keep them cheap while no
    // one follows frames).

protected:
    // A decision event (isDecision), while explaining().
    virtual void decided(const ModelEvent& /*e*/) {}

    // The line of a log event: the implementation stamps it with the
    // simulation's time (or drops it). Hot: keep a line nobody keeps cheap.
    virtual void logEvent(const ModelEvent& e) = 0;

private:
    C_ConsoleOutput* consoleOf(const C_Device& device) const
    {
        auto it = consoles.find(&device);
        return it == consoles.end() ? nullptr : it->second;
    }

    CSimulation* sim;
    bool explain = false;
    std::unordered_map<const C_Device*, C_ConsoleOutput*> consoles;
};
