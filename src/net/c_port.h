#pragma once
// The link-level end of an interface: MAC text, address and mask, and the
// two frame buffers that a connection drains and fills.
#include <string>

#include "base/ipaddress.h"
#include "kernel/entity.h"

class C_ConnectionProcess;
class C_ModelEvents;

class C_Port {
public:
    // The buffers belong to the channel's simulation; so does the log line
    // of setIp.
    C_Port(C_ModelEvents& events, const std::string& mac);

    void setIpMask(IpAddress ip, IpAddress mask)
    {
        this->ip = ip;
        this->mask = mask;
    }
    // An address without a mask is a programming error.
    void setIp(IpAddress ip);
    IpAddress getIp() const { return ip; }
    IpAddress getIpMask() const { return mask; }
    void setMac(const std::string& text) { mac = text; }
    const std::string& getMac() const { return mac; }

    C_ModelEvents& events;
    std::string mac;
    IpAddress ip;
    IpAddress mask;
    FifoQueue transmitBuffer;
    FifoQueue receiveBuffer;
    // The connection's process that drains this port; null while unconnected.
    C_ConnectionProcess* connection = nullptr;
};
