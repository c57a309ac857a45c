/*
 * Sets up the common part of services on UDP or TCP, binding each to its device and transport, and
 * passes their events to the device. The process is left for the concrete service to create.
 */
#include "services/c_appservice.h"

#include <cassert>

#include "kernel/simulationstate.h"
#include "net/c_device.h"

C_AppServiceProcess::C_AppServiceProcess(C_AppService* initService)
    : _process(initService->getName().c_str(), &initService->getDevice()->simulation()), service(initService)
{
}

C_AppService::C_AppService(const std::string& initName, C_Device* initDevice) : name(initName), device(initDevice)
{
    assert(device);
}

C_AppService::~C_AppService() = default;

// The base constructor runs first, so its assert can check the device before it is dereferenced
// here.
C_UdpAppService::C_UdpAppService(const std::string& initName, C_Device* initDevice)
    : C_AppService(initName, initDevice), udpService(initDevice->getUdpService()),
      incomingQueue(&initDevice->simulation(), "Service incomming buffer", -1)
{
    assert(udpService);
}

C_TcpAppService::C_TcpAppService(const std::string& initName, C_Device* initDevice)
    : C_AppService(initName, initDevice), tcpService(initDevice->getTcpService()),
      incomingQueue(&initDevice->simulation(), "Service incomming buffer", -1)
{
    assert(tcpService);
}

void C_AppService::log(EventKind kind, std::initializer_list<EventField> fields) const
{
    device->log(kind, fields);
}
