#include "services/c_service.h"

#include <cassert>
#include <memory>

#include "kernel/pacedhold.h"
#include "kernel/receive.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/wakeup.h"

void deliver(Queue& queue, std::unique_ptr<Transaction> item, _process* process)
{
    queue.insert(std::move(item));
    wake(process);
}

void deliverAndInterrupt(Queue& queue, std::unique_ptr<Transaction> item, _process* process)
{
    putAndWake(queue, std::move(item), process);
}

C_ServiceProcess::C_ServiceProcess(const char* initName, C_Service* initService)
    : _process(initName, &initService->getDevice()->simulation()), service(initService)
{
    assert(service);
}

void C_ServiceProcess::body()
{
    service->runServiceLoop();
}

C_Service::C_Service(C_Device* initDevice)
    : device(initDevice), facility(&initDevice->simulation(), "Service facility"),
      outgoingQueue(&initDevice->simulation(), "Service outgoing buffer", -1),
      incomingQueue(&initDevice->simulation(), "Service incomming buffer", -1)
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

void C_Service::log(EventKind kind, std::initializer_list<EventField> fields) const
{
    device->log(kind, fields);
}
