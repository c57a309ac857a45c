// Port buffers hold PORT_BUFFER_FRAMES frames each: a frame that finds its
// buffer full is dropped at the tail, counted, and reported in the log at
// most once per simulated second per port; a broadcast loop runs on within
// that bound until its cable goes.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_hub.h"
#include "devices/c_switch.h"
#include "protocols/c_packet.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

constexpr MacAddress MAC_S = "00000000000e", MAC_H = "00000000000a";

TEST(PortBuffers, AFullBufferDropsAtTheTailAndLogsOncePerSecond)
{
    NetworkBench bench;
    Station& s = bench.add<Station>("S", MAC_S);
    C_Port& port = *s.iface().getPort();
    int made = 0;
    const auto put = [&](PortBuffer buffer) {
        auto frame = std::make_unique<C_Packet>();
        (void)frame->setLength(60);
        frame->setInterfaceIndex(made++);
        return s.iface().bufferFrame(buffer, std::move(frame));
    };
    for (int i = 0; i < PORT_BUFFER_FRAMES; ++i)
        ASSERT_TRUE(put(PortBuffer::Receive)) << i;
    const long refusedBefore = dropCount(DropReason::Refused);
    EXPECT_FALSE(put(PortBuffer::Receive));
    EXPECT_FALSE(put(PortBuffer::Receive));
    EXPECT_TRUE(put(PortBuffer::Transmit)) << "the transmit buffer has room";
    bench.runUntil(0.999e9);
    EXPECT_FALSE(put(PortBuffer::Receive));
    EXPECT_EQ(bench.count("<S> port 0 zahadzuje ramce, plny vstupny buffer: zahodenych 1 ramcov (spolu 1)"), 1);
    EXPECT_EQ(bench.messages().size(), 1u);
    bench.runUntil(1e9);
    EXPECT_FALSE(put(PortBuffer::Receive));
    // The tail went: the oldest frames are kept, in their order.
    EXPECT_EQ(port.receiveBuffer().getLength(), PORT_BUFFER_FRAMES);
    EXPECT_EQ(port.receiveBuffer().front()->interfaceIndex(), 0);
    EXPECT_EQ(port.receiveDrops(), 4);
    EXPECT_EQ(port.transmitDrops(), 0);
    EXPECT_EQ(dropCount(DropReason::Refused) - refusedBefore, 4);
    EXPECT_EQ(bench.count("<S> port 0 zahadzuje ramce, plny vstupny buffer: zahodenych 3 ramcov (spolu 4)"), 1);
    EXPECT_EQ(bench.messages().size(), 2u);
}

// A switch with two cables to one hub, a host on the hub and one broadcast.
struct StormLab {
    NetworkBench& bench;
    C_Switch& sw = bench.add<C_Switch>("W");
    C_Hub& hub = bench.add<C_Hub>("H");
    C_Host& host = bench.add<C_Host>("A", MAC_H);
    Station& s = bench.add<Station>("S", MAC_S);
    C_Connection* loop = nullptr;
    explicit StormLab(NetworkBench& initBench) : bench(initBench)
    {
        sw.addInterfaces(MacAddress("0000000000fe"), 2);
        hub.addInterfaces(MacAddress("0000000000ff"), 4);
        host.getInterface(0)->setIpMask(IpAddress(10, 0, 0, 1), IpAddress(255, 0, 0, 0));
        bench.connect(sw.getInterface(0), hub.getInterface(0));
        loop = &bench.connect(sw.getInterface(1), hub.getInterface(1));
        bench.connect(host.getInterface(0), hub.getInterface(2));
        bench.connect(s.getInterface(0), hub.getInterface(3));
        bench.runUntil(1e3);
        s.send(MAC_BROADCAST);
    }
};

TEST(PortBuffers, AStormStaysWithinTheBuffersAndEndsWithItsCable)
{
    NetworkBench bench;
    StormLab lab(bench);
    // Every frame alive sits in a buffer or in the hands of a process.
    const long bound = 2L * PORT_BUFFER_FRAMES * (2 + 4 + 1 + 1) + 64;
    long before = 0;
    bench.runUntil(20e3);
    // Within the log's tail: the storm writes a line for every frame.
    EXPECT_EQ(bench.count("<A> port 0 zahadzuje ramce, plny vstupny buffer: zahodenych 1 ramcov (spolu 1)"), 1);
    for (double t = 40e3; t <= 200e3; t += 20e3) {
        bench.runUntil(t);
        EXPECT_LT(C_Packet::alive(), bound) << t;
        const long heard = long(lab.s.received().size());
        EXPECT_GT(heard, before) << "the storm goes on at " << t;
        before = heard;
    }
    EXPECT_GT(lab.host.getInterface(0)->getPort()->receiveDrops(), 0);
    bench.disconnect(*lab.loop);
    bench.runUntil(400e3);
    const std::size_t after = lab.s.received().size();
    bench.runUntil(500e3);
    EXPECT_EQ(lab.s.received().size(), after) << "the storm ended with the looping cable";
}

}  // namespace
