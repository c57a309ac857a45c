/*
 * Gives a test a plain sender and receiver on interface 0. What send builds leaves through that
 * interface, while the interface's process sleeps until frames arrive, then turns each into a
 * ReceivedFrame and lets the packet go. The records pile up in arrival order and are not cleared
 * here.
 */
#pragma once
// A minimal frame endpoint for layer-2 tests: one interface that records
// every frame it receives and sends Ethernet frames on request.
#include <memory>
#include <string>
#include <vector>

#include "kernel/simulation.h"
#include "net/c_device.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "support/macsupport.h"

namespace testing_support {

struct ReceivedFrame {
    double time;
    MacAddress src;
    MacAddress dst;
    int length;
};

class C_InterfaceStation : public C_Interface {
public:
    using C_Interface::C_Interface;
    void processBody() override
    {
        for (;;) {
            if (!hasReceivedFrame()) {
                passivate();
                continue;
            }
            std::unique_ptr<C_Packet> frame = takeReceivedFrame();
            // The time is the simulated clock when the process takes the frame, not when it was
            // sent; the length is that of the whole frame, Ethernet header included.
            received.push_back({process->owner->time(), C_ProtEthernet::getSrcMac(*frame),
                                C_ProtEthernet::getDstMac(*frame), frame->length()});
        }
    }
    std::vector<ReceivedFrame> received;
};

class Station : public C_Device {
public:
    Station(C_ModelEvents& events, const std::string& initName, MacAddress mac) : C_Device(events, initName)
    {
        addInterface(mac);
    }
    int addInterface(MacAddress mac) override { return appendInterface<C_InterfaceStation>(mac); }
    bool isOwnAddress(IpAddress) const override { return false; }
    // Leaves the caller's address as it was, since the station has no IP address to give.
    void getInterfaceAddress(IpAddress&, int) const override {}

    // Sends a frame of `payload` bytes to dst.
    void send(MacAddress dst, int payload = 20)
    {
        auto frame = std::make_unique<C_Packet>();
        (void)frame->setLength(payload);
        (void)C_ProtEthernet::encapsulate(*frame, dst, iface().getMac(), 0x0800);
        iface().sendFrame(std::move(frame));
    }
    // The unchecked cast holds because addInterface creates only C_InterfaceStation objects.
    C_InterfaceStation& iface() { return *static_cast<C_InterfaceStation*>(getInterface(0)); }
    const std::vector<ReceivedFrame>& received() { return iface().received; }
};

}  // namespace testing_support
