#include "services/c_service.h"

#include <memory>

#include <cassert>

#include "net/wakeup.h"
#include "kernel/pacedhold.h"
#include "kernel/receive.h"
#include "kernel/simulationstate.h"

void deliver(Queue& queue, Transaction* item, _process* process)
{
    queue.insert(item);
    wake(process);
}

void deliverAndInterrupt(Queue& queue, Transaction* item, _process* process)
{
    putAndWake(queue, item, process);
}

C_ServiceProcess::C_ServiceProcess(const char* name, C_Service* service)
    : _process(name, simulatorInstance.load()), service(service)
{
    assert(service);
}

void C_ServiceProcess::body()
{
    service->runServiceLoop();
}

C_Service::C_Service(C_Device* device)
    : device(device),
      facility(simulatorInstance.load(), "Service facility"),
      outgoingQueue(simulatorInstance.load(), "Service outgoing buffer", -1),
      incomingQueue(simulatorInstance.load(), "Service incomming buffer", -1)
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
            std::unique_ptr<Transaction> item(outgoingQueue.remove());
            pacedHold(SERVICE_COST);
            handleOutgoing(item.release());
        }
        if (!incomingQueue.empty()) {
            std::unique_ptr<Transaction> item(incomingQueue.remove());
            pacedHold(SERVICE_COST);
            handleIncoming(item.release());
        }
    }
}

void C_Service::handleOutgoing(Transaction* item)
{
    delete item;
}

void C_Service::handleIncoming(Transaction* item)
{
    delete item;
}
