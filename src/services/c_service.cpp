/*
 * Gives a protocol layer its queues, bound to the device's simulation, and a process that serves
 * them by running the service's loop.
 */
#include "services/c_service.h"

#include <cassert>
#include <memory>

#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"

C_ServiceProcess::C_ServiceProcess(const char* initName, C_Service* initService)
    : _process(initName, &initService->getDevice()->simulation()), service(initService)
{
    assert(service);
}

void C_ServiceProcess::body()
{
    // The call is virtual, so a derived service that overrides the loop, for example to serve
    // another type of outgoing item, has its own loop run here.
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

void C_Service::handleOutgoing(std::unique_ptr<C_Packet>) {}

void C_Service::handleIncoming(std::unique_ptr<C_Packet>) {}

void C_Service::log(EventKind kind, std::initializer_list<EventField> fields) const
{
    device->log(kind, fields);
}
