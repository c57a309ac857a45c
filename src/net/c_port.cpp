#include "net/c_port.h"

#include <cassert>

#include "net/c_modelevents.h"

C_Port::C_Port(C_ModelEvents& events, MacAddress mac)
    : events(events),
      mac(mac),
      transmitBuffer(&events.simulation(), "Transmit buffer", -1),
      receiveBuffer(&events.simulation(), "Receive buffer", -1)
{
}

void C_Port::setIp(IpAddress ip)
{
    this->ip = ip;
    events.writeLog("IP Address was set without network mask");
    assert(false && "IP Address was set without network mask");
}
