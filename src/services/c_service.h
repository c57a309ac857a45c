#pragma once
// The transport-level service base: a device's protocol layer with an
// incoming and an outgoing queue and one process that serves them.
//
// The service loop (runServiceLoop): stop check; passivate while both queues
// are empty; one outgoing item, then one incoming item, each after
// SERVICE_COST ns of paced simulated time. Services hand items to one another
// only through deliver() (or deliverAndInterrupt() for a receiver that may be
// holding on a timer).
#include <initializer_list>
#include <memory>
#include <string_view>

#include "base/ipaddress.h"
#include "kernel/entity.h"
#include "kernel/process.h"
#include "net/c_event.h"

class C_Device;
class C_Service;

inline constexpr double SERVICE_COST = 100.0;

// Inserts the item at the tail of the queue and wakes the process if idle.
void deliver(Queue& queue, std::unique_ptr<Transaction> item, _process* process);
// Inserts the item, cancels the process's pending hold and activates it
// right after the current process (putAndWake: it ends a receive()).
void deliverAndInterrupt(Queue& queue, std::unique_ptr<Transaction> item, _process* process);

// An item taken from a queue, as the type its senders put in.
template <class T>
std::unique_ptr<T> itemAs(std::unique_ptr<Transaction> item)
{
    return std::unique_ptr<T>(static_cast<T*>(item.release()));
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
    FifoQueue& getIncomingQueue() { return incomingQueue; }
    FifoQueue& getOutgoingQueue() { return outgoingQueue; }
    C_ServiceProcess* getProcess() const { return process.get(); }

    // Delivery into this service's queues.
    void deliverIncoming(std::unique_ptr<Transaction> item) { deliver(incomingQueue, std::move(item), process.get()); }
    void deliverOutgoing(std::unique_ptr<Transaction> item) { deliver(outgoingQueue, std::move(item), process.get()); }

    // The loop every service process runs; never returns.
    void runServiceLoop();

protected:
    // The handlers take the item over; the defaults discard it.
    virtual void handleOutgoing(std::unique_ptr<Transaction> item);
    virtual void handleIncoming(std::unique_ptr<Transaction> item);

    C_Device* device;
    Facility facility;
    FifoQueue outgoingQueue;
    FifoQueue incomingQueue;
    // Declared last: the process goes first, while the queues still exist.
    std::unique_ptr<C_ServiceProcess> process;
};
