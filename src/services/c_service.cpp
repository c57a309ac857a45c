#include "services/c_service.h"

#include <cassert>

#include "global/simulationstate.h"

C_ServiceProcess::C_ServiceProcess(const char* name, C_Service* service)
    : _process(name, simulatorInstance.load()), service(service)
{
    assert(service);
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
