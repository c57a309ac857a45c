/*
 * Sets up a port's two bounded buffers and counts the frames they refuse.
 */
#include "net/c_port.h"

#include <cassert>

#include "net/c_modelevents.h"

C_Port::C_Port(C_ModelEvents& initEvents, MacAddress initMac)
    : toSend(&initEvents.simulation(), "Transmit buffer", PORT_BUFFER_FRAMES),
      received(&initEvents.simulation(), "Receive buffer", PORT_BUFFER_FRAMES), channel(initEvents), mac(initMac)
{
}

// Only logDone restarts the interval: with the last line at 2e9 ns, a refusal at 2.5e9 is merely
// counted, while one at 3e9 returns true.
bool C_Port::countRefused(PortBuffer which, double now)
{
    ++(which == PortBuffer::Transmit ? transmitDropped : receiveDropped);
    ++dropsNotLogged;
    return lastDropLog < 0.0 || now - lastDropLog >= PORT_DROP_LOG_INTERVAL;
}

void C_Port::setIp(IpAddress newIp)
{
    this->ip = newIp;
    channel.event(ModelEvent{EventKind::IpWithoutMask, nullptr, {{"ip", newIp}}});
    assert(false && "IP Address was set without network mask");
}
