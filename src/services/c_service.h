#pragma once
// Base of the transport-level services of a device: two packet queues, a
// facility and one process that serves them. A packet is handed to a
// service by appending it to a queue and waking the service's process.
#include <memory>

#include "simulator/entity.h"
#include "simulator/process.h"

class C_Device;
class C_Service;

// The process of a service; each service supplies the body.
class C_ServiceProcess : public _process {
public:
    C_ServiceProcess(const char* name, C_Service* service);
    C_Service* service;
};

class C_Service {
public:
    explicit C_Service(C_Device* device);
    virtual ~C_Service();
    C_Service(const C_Service&) = delete;
    C_Service& operator=(const C_Service&) = delete;

    C_Device* getDevice() const { return device; }
    FifoQueue& getIncomingQueue() { return incomingQueue; }
    FifoQueue& getOutgoingQueue() { return outgoingQueue; }
    C_ServiceProcess* getProcess() const { return process.get(); }

protected:
    C_Device* device;
    Facility facility;
    FifoQueue outgoingQueue;
    FifoQueue incomingQueue;
    // Declared last: destroyed first, while the queues still exist.
    std::unique_ptr<C_ServiceProcess> process;
};
