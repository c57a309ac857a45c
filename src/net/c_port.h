#pragma once
// The link-level end of an interface: MAC address, IP address and mask, and the
// two frame buffers that a connection drains and fills.
#include <memory>

#include "base/ipaddress.h"
#include "base/macaddress.h"
#include "kernel/inbox.h"
#include "protocols/c_packet.h"

class C_ConnectionProcess;
class C_ModelEvents;

// Frames each buffer of a port holds; a frame that finds its buffer full is
// dropped (tail drop, as a switch port does). The figure is the usual
// transmit queue length of an Ethernet interface (Linux txqueuelen): far more
// than any burst a lab's hosts make, small enough that a broadcast storm on
// every port of a large lab stays within a few megabytes (frames copied by a
// flood share one buffer).
inline constexpr int PORT_BUFFER_FRAMES = 1000;
// A port writes at most one line about its full buffers per this many ns.
inline constexpr double PORT_DROP_LOG_INTERVAL = 1e9;

// The two buffers of a port: frames for the cable, frames from it.
enum class PortBuffer { Transmit, Receive };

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
    bool countRefused(PortBuffer which, double now);
    long unloggedDrops() const { return dropsNotLogged; }
    void logDone(double now)
    {
        lastDropLog = now;
        dropsNotLogged = 0;
    }
    // Frames refused by each buffer since the port was made.
    long transmitDrops() const { return transmitDropped; }
    long receiveDrops() const { return receiveDropped; }

    // The frames waiting for the cable and those the cable brought, to look
    // at (length and statistics).
    const Inbox<C_Packet>& transmitBuffer() const { return toSend; }
    const Inbox<C_Packet>& receiveBuffer() const { return received; }
    // Whether a buffer can take one more frame.
    bool hasRoom(PortBuffer which) const { return bufferOf(which).getLength() < PORT_BUFFER_FRAMES; }
    // Appends a frame; the buffer must have room (hasRoom).
    void store(PortBuffer which, std::unique_ptr<C_Packet> frame) { bufferOf(which).put(std::move(frame)); }
    // The oldest frame of a buffer, owned by the caller; the buffer must not
    // be empty.
    std::unique_ptr<C_Packet> takeFrom(PortBuffer which) { return bufferOf(which).take(); }
    // Runs the process that reads the receive buffer (the interface's)
    // right after the current one suspends, unless it is due already.
    void wakeReader() const { received.wakeTaker(); }
    void setReader(_process* process) { received.setTaker(process); }

private:
    Inbox<C_Packet>& bufferOf(PortBuffer which) { return which == PortBuffer::Transmit ? toSend : received; }
    const Inbox<C_Packet>& bufferOf(PortBuffer which) const
    {
        return which == PortBuffer::Transmit ? toSend : received;
    }

    Inbox<C_Packet> toSend;
    Inbox<C_Packet> received;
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
