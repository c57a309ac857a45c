#include "net/c_port.h"

#include <cassert>

#include "net/c_modelevents.h"

C_Port::C_Port(C_ModelEvents& initEvents, MacAddress initMac)
    : events(initEvents), mac(initMac), transmitBuffer(&initEvents.simulation(), "Transmit buffer", PORT_BUFFER_FRAMES),
      receiveBuffer(&initEvents.simulation(), "Receive buffer", PORT_BUFFER_FRAMES)
{
}

void C_Port::setIp(IpAddress newIp)
{
    this->ip = newIp;
    events.writeLog("IP Address was set without network mask");
    assert(false && "IP Address was set without network mask");
}
