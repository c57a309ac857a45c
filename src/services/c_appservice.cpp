#include "services/c_appservice.h"

#include <cassert>

#include "net/c_device.h"
#include "kernel/simulationstate.h"

C_AppServiceProcess::C_AppServiceProcess(C_AppService* service)
    : _process(service->getName().c_str(), &service->getDevice()->simulation()), service(service)
{
}

C_AppService::C_AppService(const std::string& name, C_Device* device)
    : name(name), device(device), incomingQueue(&device->simulation(), "Service incomming buffer", -1)
{
    assert(device);
}

C_AppService::~C_AppService() = default;

C_UdpAppService::C_UdpAppService(const std::string& name, C_Device* device)
    : C_AppService(name, device), udpService(device->getUdpService())
{
    assert(udpService);
}

C_TcpAppService::C_TcpAppService(const std::string& name, C_Device* device)
    : C_AppService(name, device), tcpService(device->getTcpService())
{
    assert(tcpService);
}

void C_AppService::writeLog(std::string_view text) const
{
    device->writeLog(text);
}

void C_AppService::writeLog(std::string_view text, std::string_view more) const
{
    device->writeLog(text, more);
}

void C_AppService::writeLog(std::string_view text, IpAddress address) const
{
    device->writeLog(text, address);
}
