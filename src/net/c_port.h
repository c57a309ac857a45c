#pragma once
// The link-level end of an interface: MAC address, IP address and mask, and the
// two frame buffers that a connection drains and fills.
#include "base/ipaddress.h"
#include "base/macaddress.h"
#include "kernel/entity.h"

class C_ConnectionProcess;
class C_ModelEvents;

class C_Port {
public:
    // The buffers belong to the channel's simulation; so does the log line
    // of setIp.
    C_Port(C_ModelEvents& events, MacAddress mac);

    void setIpMask(IpAddress ip, IpAddress mask)
    {
        this->ip = ip;
        this->mask = mask;
    }
    // An address without a mask is a programming error.
    void setIp(IpAddress ip);
    IpAddress getIp() const { return ip; }
    IpAddress getIpMask() const { return mask; }
    void setMac(MacAddress address) { mac = address; }
    MacAddress getMac() const { return mac; }

    C_ModelEvents& events;
    MacAddress mac;
    IpAddress ip;
    IpAddress mask;
    FifoQueue transmitBuffer;
    FifoQueue receiveBuffer;
    // The connection's process that drains this port; null while unconnected.
    C_ConnectionProcess* connection = nullptr;
};
