#pragma once
// The transport-level service base: a device's protocol layer with an
// incoming and an outgoing queue and one process that serves them.
//
// The service loop (runServiceLoop): stop check; passivate while both queues
// are empty; one outgoing item, then one incoming item, each after
// SERVICE_COST ns of paced simulated time. Services hand items to one another
// only through deliver() into a typed inbox (or putAndWake(), receive.h, for
// a receiver that may be holding on a timer).
#include <initializer_list>
#include <memory>
#include <string_view>

#include "base/ipaddress.h"
#include "kernel/entity.h"
#include "kernel/inbox.h"
#include "kernel/pacedhold.h"
#include "kernel/process.h"
#include "kernel/simulationstate.h"
#include "net/c_event.h"
#include "protocols/c_packet.h"

class C_Device;
class C_Service;

inline constexpr double SERVICE_COST = 100.0;

// Puts the item at the tail of the inbox and wakes its taker if idle.
template <class T>
void deliver(Inbox<T>& inbox, std::unique_ptr<T> item)
{
    inbox.put(std::move(item));
    inbox.wakeTaker();
}

// The process of a service; the default body runs the service loop.
class C_ServiceProcess : public _process {
public:
    C_ServiceProcess(const char* name, C_Service* service);
    void body() override;
    C_Service* service;
};

class C_Service {
public:
    explicit C_Service(C_Device* device);
    virtual ~C_Service();
    C_Service(const C_Service&) = delete;
    C_Service& operator=(const C_Service&) = delete;

    C_Device* getDevice() const { return device; }
    // An event of the device through its channel (c_modelevents.h).
    void log(EventKind kind, std::initializer_list<EventField> fields = {}) const;
    Inbox<C_Packet>& getIncomingQueue() { return incomingQueue; }
    C_ServiceProcess* getProcess() const { return process.get(); }

    // Delivery into this service's queues.
    void deliverIncoming(std::unique_ptr<C_Packet> packet) { deliver(incomingQueue, std::move(packet)); }
    void deliverOutgoing(std::unique_ptr<C_Packet> packet) { deliver(outgoingQueue, std::move(packet)); }

    // The loop the service's process runs; never returns.
    virtual void runServiceLoop() { serve(outgoingQueue, &C_Service::handleOutgoing); }

protected:
    // The handlers take the packet over; the defaults discard it.
    virtual void handleOutgoing(std::unique_ptr<C_Packet> packet);
    virtual void handleIncoming(std::unique_ptr<C_Packet> packet);
    // The service's process, taker of both queues.
    void setProcess(std::unique_ptr<C_ServiceProcess> p)
    {
        process = std::move(p);
        outgoingQueue.setTaker(process.get());
        incomingQueue.setTaker(process.get());
    }
    // The service loop: stop check; passivate while `out` and the incoming
    // queue are empty; one item of `out` to `handleOut`, then one incoming
    // packet, each after SERVICE_COST ns.
    template <class Out, class Service>
    [[noreturn]] void serve(Inbox<Out>& out, void (Service::*handleOut)(std::unique_ptr<Out>))
    {
        auto* self = static_cast<Service*>(this);
        for (;;) {
            if (simulationStopping) {
                passivate();
                continue;
            }
            if (incomingQueue.empty() && out.empty()) {
                passivate();
                continue;
            }
            // Owned while the process holds: a service destroyed meanwhile
            // unwinds this stack.
            if (!out.empty()) {
                std::unique_ptr<Out> item = out.take();
                pacedHold(SERVICE_COST);
                (self->*handleOut)(std::move(item));
            }
            if (!incomingQueue.empty()) {
                std::unique_ptr<C_Packet> packet = incomingQueue.take();
                pacedHold(SERVICE_COST);
                handleIncoming(std::move(packet));
            }
        }
    }

    C_Device* device;
    Facility facility;
    Inbox<C_Packet> outgoingQueue;
    Inbox<C_Packet> incomingQueue;
    // Declared last: the process goes first, while the queues still exist.
    std::unique_ptr<C_ServiceProcess> process;
};
