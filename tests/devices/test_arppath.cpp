// The ARP path shared by host and router interfaces: one table of
// messages, each run against a fresh host or router, checked by the lines
// logged, the frames answered and what the cache learned.
#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "net/c_arpcache.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protocol.h"
#include "support/macsupport.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

// Puts one ARP message per table row on the wire of a freshly built host or two-port router and
// checks three results: the lines logged, the number of frames the asking station gets back, and
// whether the device now maps the asker's address. The test body builds the device, cables the
// asker to interface 0, lets the links come up, notes how much has been logged, then sends the
// frame and compares. Both device kinds carry the same address and MAC on that interface, so rows
// differ by kind, operation and target alone.
const IpAddress MASK_24(255, 255, 255, 0);
const IpAddress OWN(10, 0, 0, 1), ASKER(10, 0, 0, 9), NEIGHBOUR(10, 0, 0, 7), BEHIND(10, 0, 1, 5);
constexpr MacAddress ASKER_MAC = "0000000000a9";
constexpr int UNKNOWN_OPERATION = 7;

struct ArpCase {
    const char* name;
    bool router;
    int operation;
    IpAddress target;
    // An empty list is a check as well: the device must then handle the message without logging a
    // line.
    std::vector<std::string> lines;  // logged after the message arrived
    int answers;                     // frames back to the asker
    bool learned;                    // the asker's mapping is in the cache
};

class ArpPath : public ::testing::TestWithParam<ArpCase> {};

TEST_P(ArpPath, LearnsAnswersAndLogsByTheInterfaceKind)
{
    const ArpCase& c = GetParam();
    NetworkBench bench;
    Station& asker = bench.add<Station>("S", ASKER_MAC);
    Station& far = bench.add<Station>("F", MacAddress("0000000000f5"));
    C_Device* device = nullptr;
    if (c.router) {
        C_Router& r = bench.add<C_Router>("R");
        const std::pair<MacAddress, IpAddress> ports[] = {{MacAddress("0000000000e0"), OWN},
                                                          {MacAddress("0000000000e1"), {10, 0, 1, 1}}};
        for (const auto& [mac, address] : ports) {
            // addInterface() returns a number one above the index getRouterInterface() takes, so
            // the first port comes back as 1 and is fetched at 0.
            C_InterfaceRouter& i = *r.getRouterInterface(r.addInterface(mac) - 1);
            i.setIpMask(address, MASK_24);
            i.setAdminShutdown(0);
        }
        bench.connect(r.getInterface(1), far.getInterface(0));
        device = &r;
    } else {
        C_Host& h = bench.add<C_Host>("H", MacAddress("0000000000e0"));
        h.getInterface(0)->setIpMask(OWN, MASK_24);
        device = &h;
    }
    bench.connect(device->getInterface(0), asker.getInterface(0));
    bench.runUntil(1e3);  // the links come up
    // Building the device and bringing the links up may log lines too; they are cut off here.
    const std::size_t before = bench.messages().size();

    auto frame = std::make_unique<C_Packet>();
    C_ProtArp::buildRequestOrReply(*frame, ASKER_MAC, MAC_BROADCAST, ASKER, c.target, c.operation);
    ASSERT_TRUE(C_ProtEthernet::encapsulate(*frame, MAC_BROADCAST, ASKER_MAC, ETHERTYPE_ARP));
    asker.iface().sendFrame(std::move(frame));
    bench.runUntil(1e6);

    const std::vector<std::string> all = bench.messages();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.lines);
    EXPECT_EQ(int(asker.received().size()), c.answers);
    MacAddress mac;
    // lookup() returns 0 on a hit, which the comparison turns into the bool the row holds.
    EXPECT_EQ(device->getArpCache().lookup(mac, ASKER) == 0, c.learned);
    if (c.learned) {
        EXPECT_EQ(mac, ASKER_MAC);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, ArpPath,
    ::testing::Values(
        ArpCase{"HostAnswersForItsAddress", false, ARP_REQUEST, OWN, {"H ARP response poslany"}, 1, true},
        ArpCase{"HostOverhearsAndSaysSo", false, ARP_REQUEST, NEIGHBOUR, {"H neodpovedam na ARP request"}, 0, true},
        ArpCase{"HostNeverProxies", false, ARP_REQUEST, BEHIND, {"H neodpovedam na ARP request"}, 0, true},
        ArpCase{"HostLogsAnUnknownOperation", false, UNKNOWN_OPERATION, OWN, {"-------> ARP unknown !!!"}, 0, false},
        ArpCase{"RouterAnswersForItsAddress", true, ARP_REQUEST, OWN, {"R ARP response poslany"}, 1, true},
        ArpCase{"RouterProxiesSilently", true, ARP_REQUEST, BEHIND, {}, 1, true},
        ArpCase{"RouterIgnoresItsOwnWire", true, ARP_REQUEST, NEIGHBOUR, {}, 0, true},
        ArpCase{"RouterIgnoresAnUnknownOperation", true, UNKNOWN_OPERATION, OWN, {}, 0, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
