// Frames across a chain of learning switches, unpaced.
#include <chrono>

#include <benchmark/benchmark.h>

#include "devices/c_switch.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Answers every frame with a frame back to its sender.
class EchoInterface : public C_Interface {
public:
    using C_Interface::C_Interface;
    // Sleeps while no frame is waiting and checks again after each wake, so several frames that
    // arrived together are all handled before the next passivate. The packet received is the one
    // sent back, so an echo needs no new packet.
    void processBody() override
    {
        for (;;) {
            if (!hasReceivedFrame()) {
                passivate();
                continue;
            }
            std::unique_ptr<C_Packet> frame = takeReceivedFrame();
            ++delivered;
            // Read before decapsulating, which takes off the header that holds the sender's
            // address.
            const MacAddress back = C_ProtEthernet::getSrcMac(*frame);
            (void)C_ProtEthernet::decapsulate(*frame);
            (void)C_ProtEthernet::encapsulate(*frame, back, getMac(), 0x0800);
            sendFrame(std::move(frame));
        }
    }
    long delivered = 0;
};

// A device with one interface, added by the constructor. The cast in iface() holds because
// addInterface appends nothing but EchoInterface objects.
class EchoStation : public C_Device {
public:
    EchoStation(C_ModelEvents& events, const std::string& initName, MacAddress mac) : C_Device(events, initName)
    {
        addInterface(mac);
    }
    int addInterface(MacAddress mac) override { return appendInterface<EchoInterface>(mac); }
    bool isOwnAddress(IpAddress) const override { return false; }
    void getInterfaceAddress(IpAddress&, int) const override {}
    EchoInterface& iface() { return *static_cast<EchoInterface*>(getInterface(0)); }
};

// Sends a fixed set of frames back and forth between two echo stations at the ends of the chain.
// As each frame delivered is answered by one frame, the load stays constant without anything
// feeding it.
void BM_SwitchChain(benchmark::State& state)
{
    constexpr int SWITCHES = 8;
    constexpr int IN_FLIGHT = 16;
    long frames = 0;
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        NetworkBench bench;
        EchoStation& a = bench.add<EchoStation>("A", MacAddress("00000000000a"));
        EchoStation& b = bench.add<EchoStation>("B", MacAddress("00000000000b"));
        C_Interface* left = a.getInterface(0);
        for (int i = 0; i < SWITCHES; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "S%d", i);
            C_Switch& sw = bench.add<C_Switch>(name);
            sw.addInterfaces("0000000000ff", 2);
            // left is the loose end of the chain: port 0 takes it up and port 1 becomes the new
            // end, until B closes the chain.
            bench.connect(left, sw.getInterface(0));
            left = sw.getInterface(1);
        }
        bench.connect(left, b.getInterface(0));
        // All frames start at A, queued before the clock runs.
        for (int i = 0; i < IN_FLIGHT; ++i) {
            auto frame = std::make_unique<C_Packet>();
            (void)frame->setLength(60);
            (void)C_ProtEthernet::encapsulate(*frame, "00000000000b", "00000000000a", 0x0800);
            a.getInterface(0)->sendFrame(std::move(frame));
        }
        const auto start = std::chrono::steady_clock::now();
        // 200000 ns, that is 0.2 ms of simulated time.
        bench.runUntil(200000.0);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += bench.now() * 1e-9;
        // Both ends count, so one round trip adds two.
        frames += a.iface().delivered + b.iface().delivered;
    }
    state.SetItemsProcessed(frames);
    state.counters["sim_per_wall"] = simulated / wall;
}
BENCHMARK(BM_SwitchChain)->Unit(benchmark::kMillisecond);

}  // namespace
