#include "net/c_port.h"

#include <cassert>

#include "kernel/simulationstate.h"
#include "net/writelog.h"

C_Port::C_Port(MacAddress mac)
    : mac(mac),
      transmitBuffer(simulatorInstance.load(), "Transmit buffer", -1),
      receiveBuffer(simulatorInstance.load(), "Receive buffer", -1)
{
}

void C_Port::setIp(IpAddress ip)
{
    this->ip = ip;
    writeLog("IP Address was set without network mask");
    assert(false && "IP Address was set without network mask");
}
