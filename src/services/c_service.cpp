#include "services/c_service.h"

#include <memory>

#include <cassert>

#include "net/c_device.h"
#include "net/wakeup.h"
#include "kernel/pacedhold.h"
#include "kernel/receive.h"
#include "kernel/simulationstate.h"

void deliver(Queue& queue, std::unique_ptr<Transaction> item, _process* process)
{
    queue.insert(std::move(item));
    wake(process);
}

void deliverAndInterrupt(Queue& queue, std::unique_ptr<Transaction> item, _process* process)
{
    putAndWake(queue, std::move(item), process);
}

C_ServiceProcess::C_ServiceProcess(const char* name, C_Service* service)
    : _process(name, &service->getDevice()->simulation()), service(service)
{
    assert(service);
}

void C_ServiceProcess::body()
{
    service->runServiceLoop();
}

C_Service::C_Service(C_Device* device)
    : device(device),
      facility(&device->simulation(), "Service facility"),
      outgoingQueue(&device->simulation(), "Service outgoing buffer", -1),
      incomingQueue(&device->simulation(), "Service incomming buffer", -1)
{
    assert(device);
}

C_Service::~C_Service() = default;

void C_Service::runServiceLoop()
{
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        if (incomingQueue.empty() && outgoingQueue.empty()) {
            passivate();
            continue;
        }
        // Owned while the process holds: a service destroyed meanwhile
        // unwinds this stack.
        if (!outgoingQueue.empty()) {
            std::unique_ptr<Transaction> item = outgoingQueue.take();
            pacedHold(SERVICE_COST);
            handleOutgoing(std::move(item));
        }
        if (!incomingQueue.empty()) {
            std::unique_ptr<Transaction> item = incomingQueue.take();
            pacedHold(SERVICE_COST);
            handleIncoming(std::move(item));
        }
    }
}

void C_Service::handleOutgoing(std::unique_ptr<Transaction>) {}

void C_Service::handleIncoming(std::unique_ptr<Transaction>) {}

void C_Service::writeLog(std::string_view text) const
{
    device->writeLog(text);
}

void C_Service::writeLog(std::string_view text, std::string_view more) const
{
    device->writeLog(text, more);
}

void C_Service::writeLog(std::string_view text, IpAddress address) const
{
    device->writeLog(text, address);
}
