#pragma once
// The link-level end of an interface: MAC address, IP address and mask, and the
// two frame buffers that a connection drains and fills.
#include "base/ipaddress.h"
#include "base/macaddress.h"
#include "kernel/inbox.h"

class C_ConnectionProcess;
class C_ModelEvents;
class C_Packet;

// Frames each buffer of a port holds; a frame that finds its buffer full is
// dropped (tail drop, as a switch port does). The figure is the usual
// transmit queue length of an Ethernet interface (Linux txqueuelen): far more
// than any burst a lab's hosts make, small enough that a broadcast storm on
// every port of a large lab stays within a few megabytes (frames copied by a
// flood share one buffer).
inline constexpr int PORT_BUFFER_FRAMES = 1000;
// A port writes at most one line about its full buffers per this many ns.
inline constexpr double PORT_DROP_LOG_INTERVAL = 1e9;

class C_Port {
public:
    // The buffers belong to the channel's simulation; so does the log line
    // of setIp.
    C_Port(C_ModelEvents& events, MacAddress mac);

    void setIpMask(IpAddress newIp, IpAddress newMask)
    {
        this->ip = newIp;
        this->mask = newMask;
    }
    // An address without a mask is a programming error.
    void setIp(IpAddress ip);
    IpAddress getIp() const { return ip; }
    IpAddress getIpMask() const { return mask; }
    void setMac(MacAddress address) { mac = address; }
    MacAddress getMac() const { return mac; }
    C_ModelEvents& events() const { return channel; }

    // The connection's process that drains this port; null while unconnected.
    C_ConnectionProcess* getConnection() const { return connection; }
    void setConnection(C_ConnectionProcess* process) { connection = process; }

    // A frame refused by a full buffer at `now`: counted. True when the
    // port is due to write its line about the refused frames (its first, or
    // PORT_DROP_LOG_INTERVAL after the last); unloggedDrops then gives the
    // frames refused since the last line, and logDone starts a new count.
    bool countRefused(bool transmit, double now);
    long unloggedDrops() const { return dropsNotLogged; }
    void logDone(double now)
    {
        lastDropLog = now;
        dropsNotLogged = 0;
    }
    // Frames refused by each buffer since the port was made.
    long transmitDrops() const { return transmitDropped; }
    long receiveDrops() const { return receiveDropped; }

    Inbox<C_Packet> transmitBuffer;
    Inbox<C_Packet> receiveBuffer;

private:
    C_ModelEvents& channel;
    MacAddress mac;
    IpAddress ip;
    IpAddress mask;
    C_ConnectionProcess* connection = nullptr;
    long transmitDropped = 0;
    long receiveDropped = 0;
    // Drops not yet in a log line, and when the port wrote its last one
    // (negative: never).
    long dropsNotLogged = 0;
    double lastDropLog = -1.0;
};
