/*
 * Lets a test act by hand as one end of a link. A send builds a fresh packet, wraps it in Ethernet
 * with the interface's own MAC as source and hands it to interface 0. Arriving frames are taken by
 * that interface's process, which files them in received for the test to read; the process body
 * sends nothing back.
 */
#pragma once
// A spanning-tree neighbour for managed-switch tests: one interface that
// sends hand-made BPDUs and data frames and records every frame it receives
// with its BPDU kind.
#include <memory>
#include <string>
#include <vector>

#include "net/c_device.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protstp.h"
#include "support/macsupport.h"

namespace testing_support {

struct ProbeFrame {
    MacAddress src;
    MacAddress dst;
    int kind;  // BPDU kind, 0 for a data frame
    std::vector<std::uint8_t> bytes;
};

// The fields of a configuration BPDU; tests change only what they need.
struct BpduFields {
    int kind = BPDU_KIND_HELLO;
    // Left at the defaults, root and bridge share one priority and MAC at path cost 0, so the
    // sender claims to be the root itself.
    int rootPriority = 0x8000;
    MacAddress rootMac = "000000000001";
    int rootPathCost = 0;
    int bridgePriority = 0x8000;
    MacAddress bridgeMac = "000000000001";
    int portId = 0;
    int maxAge = 20;
    int helloTime = 2;
    int forwardDelay = 15;
};

// Goes through a real packet, so the record holds what copyBpdu reads from the same buildConfig
// call that sendConfig makes.
inline BpduRecord makeRecord(const BpduFields& f)
{
    C_Packet p;
    C_ProtStp::buildConfig(p, f.kind, f.rootPriority, f.rootMac, f.rootPathCost, f.bridgePriority, f.bridgeMac,
                           f.portId, 0, f.maxAge, f.helloTime, f.forwardDelay);
    BpduRecord r;
    C_ProtStp::copyBpdu(r, p);
    return r;
}

class C_InterfaceProbe : public C_Interface {
public:
    using C_Interface::C_Interface;
    void processBody() override
    {
        for (;;) {
            // Tested again after each wake-up: one without a frame just sleeps again, and a
            // backlog is emptied before the next passivate.
            if (!hasReceivedFrame()) {
                passivate();
                continue;
            }
            std::unique_ptr<C_Packet> frame = takeReceivedFrame();
            // The bytes are copied before decapsulate works on the packet, so they include the
            // Ethernet header.
            ProbeFrame r{C_ProtEthernet::getSrcMac(*frame),
                         C_ProtEthernet::getDstMac(*frame),
                         0,
                         {frame->data(), frame->data() + frame->length()}};
            // A group frame that fails to decapsulate also keeps kind 0.
            if (r.dst == MAC_STP_GROUP && C_ProtEthernet::decapsulate(*frame))
                r.kind = C_ProtStp::classify(*frame);
            received.push_back(std::move(r));
        }
    }
    std::vector<ProbeFrame> received;
};

class BpduProbe : public C_Device {
public:
    BpduProbe(C_ModelEvents& events, const std::string& initName, MacAddress mac) : C_Device(events, initName)
    {
        addInterface(mac);
    }
    int addInterface(MacAddress mac) override { return appendInterface<C_InterfaceProbe>(mac); }
    bool isOwnAddress(IpAddress) const override { return false; }
    void getInterfaceAddress(IpAddress&, int) const override {}

    void sendConfig(const BpduFields& f)
    {
        auto frame = std::make_unique<C_Packet>();
        C_ProtStp::buildConfig(*frame, f.kind, f.rootPriority, f.rootMac, f.rootPathCost, f.bridgePriority, f.bridgeMac,
                               f.portId, 0, f.maxAge, f.helloTime, f.forwardDelay);
        emit(std::move(frame));
    }
    void sendTcn()
    {
        auto frame = std::make_unique<C_Packet>();
        C_ProtStp::buildTcn(*frame);
        emit(std::move(frame));
    }
    void sendData(MacAddress dst)
    {
        auto frame = std::make_unique<C_Packet>();
        (void)frame->setLength(20);
        (void)C_ProtEthernet::encapsulate(*frame, dst, iface().getMac(), ETHERTYPE_IP);
        iface().sendFrame(std::move(frame));
    }

    C_InterfaceProbe& iface() { return *static_cast<C_InterfaceProbe*>(getInterface(0)); }
    std::vector<ProbeFrame>& received() { return iface().received; }
    // Each match adds 1: recorded kinds 0, HELLO, HELLO give 2 for HELLO and 1 for kind 0.
    int countKind(int kind) const
    {
        int n = 0;
        for (const ProbeFrame& f : static_cast<C_InterfaceProbe*>(getInterface(0))->received)
            n += f.kind == kind;
        return n;
    }

private:
    // The frame's source is the interface's MAC, whatever bridgeMac the BPDU inside carries.
    void emit(std::unique_ptr<C_Packet> frame)
    {
        (void)C_ProtEthernet::encapsulate(*frame, MAC_STP_GROUP, iface().getMac(), ETHERTYPE_STP);
        iface().sendFrame(std::move(frame));
    }
};

}  // namespace testing_support
