// Stepping the example labs: frames put while the clock stands, time passing
// while stepping, and a web fetch frame by frame.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/standardrandom.h"
#include "cli/c_cli.h"
#include "document/c_macpool.h"
#include "kernel/pacer.h"

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The part of a step line after its time stamp.
std::string frame(const std::string& line)
{
    const std::size_t end = line.find("] ");
    return line.rfind('[', 0) == 0 && end != std::string::npos ? line.substr(end + 2) : line;
}

class StepLabTest : public ::testing::Test {
protected:
    StepLabTest()
    {
        pacer().setSpeed(Pacer::MAX_SPEED);
        resetStandardRandom();
        clearMacPool();
    }
    ~StepLabTest() override { pacer().setSpeed(Pacer::REAL_TIME); }
    std::vector<std::string> run(std::initializer_list<std::string> script)
    {
        for (const std::string& l : script)
            cli.execute(l);
        std::vector<std::string> got = lines(out.str());
        out.str("");
        return got;
    }
    void open(const char* lab)
    {
        EXPECT_TRUE(run({std::string("open ") + KELVARAN_SOURCE_DIR "/examples/" + lab}).empty());
    }
    std::ostringstream out;
    C_Cli cli{out, true};
};

// The client's first DHCP frame goes at the instant the document is open,
// and the renewal's at the instant of the command: both are stepped.
TEST_F(StepLabTest, FramesPutWhileTheClockStandsAreStepped)
{
    open("web.ntw");
    const std::vector<std::string> first = run({"step 2"});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(frame(first[0]), "Client -> Switch_3  DHCP Discover from b2:6b:c7:ce:94:ed");
    EXPECT_EQ(first[0].substr(0, 22), "[00:00:00.000000000] C");
    EXPECT_EQ(frame(first[1]), "Switch_3 -> Server  DHCP Discover from b2:6b:c7:ce:94:ed");
    const std::vector<std::string> rest = run({"step 2"});
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(frame(rest[0]),
              "Server -> Switch_3  DHCP ACK to b2:6b:c7:ce:94:ed offers 192.168.1.50 mask 255.255.255.0");
    // Nothing more is going to happen: the clock stands, and the renewal
    // puts its request at that very instant.
    run({"step", "console Client", "enter ipconfig /renew"});
    const std::vector<std::string> renewal = run({"step"});
    ASSERT_EQ(renewal.size(), 1u);
    EXPECT_EQ(frame(renewal[0]), "Client -> Switch_3  DHCP Discover from b2:6b:c7:ce:94:ed");
    EXPECT_EQ(cli.failures(), 0);
}

// While stepping, wait lets the time pass and prints every frame it passes.
TEST_F(StepLabTest, WaitWhileSteppingPrintsTheFramesItPasses)
{
    open("lan.ntw");
    run({"console Host_1", "enter ping 192.168.1.2"});
    ASSERT_EQ(run({"step"}).size(), 1u);
    const std::vector<std::string> passed = run({"wait 3"});
    int requests = 0, replies = 0;
    for (const std::string& l : passed) {
        EXPECT_EQ(l.front(), '[') << l;
        requests += frame(l).find("ICMP Echo request (type 8) id 0 seq ") != std::string::npos;
        replies += frame(l).find("ICMP Echo reply (type 0) id 0 seq ") != std::string::npos;
    }
    // Three echoes, each over two cables.
    EXPECT_EQ(requests, 6);
    EXPECT_EQ(replies, 6);
    // idle passes time as well: the ping has ended, nothing more is sent.
    EXPECT_TRUE(run({"idle"}).empty());
    EXPECT_EQ(cli.failures(), 0);
}

// A fetch by name, stepped from the command line: the DNS exchange, the
// opening, request and answer, and the close as TCP closes.
TEST_F(StepLabTest, AWebFetchIsSteppedFrameByFrame)
{
    open("web.ntw");
    run({"wait 5", "step-hide ARP", "step"});
    EXPECT_EQ(run({"web Client"}), std::vector<std::string>{"Finding server..."});
    std::vector<std::string> frames, other;
    for (int i = 0; i < 40 && frames.size() < 22; ++i)
        for (const std::string& l : run({"step"}))
            (l.front() == '[' ? frames : other).push_back(l);
    // Only the client's cable: every frame crosses the switch twice.
    std::vector<std::string> fromClient;
    for (const std::string& l : frames) {
        const std::string f = frame(l);
        if (f.rfind("Client -> ", 0) == 0 || f.rfind("Server -> ", 0) == 0)
            fromClient.push_back(f);
    }
    const std::vector<std::string> expected = {
        "Client -> Switch_3  DNS Query www.kelvaran.sk 192.168.1.50 > 192.168.1.5",
        "Server -> Switch_3  DNS Answer www.kelvaran.sk is 192.168.1.5 192.168.1.5 > 192.168.1.50",
        "Client -> Switch_3  TCP 192.168.1.50:1080 > 192.168.1.5:80 SYN len 0",
        "Server -> Switch_3  TCP 192.168.1.5:80 > 192.168.1.50:1080 SYN ACK len 0",
        "Client -> Switch_3  TCP 192.168.1.50:1080 > 192.168.1.5:80 ACK len 0",
        "Server -> Switch_3  TCP 192.168.1.5:80 > 192.168.1.50:1080 ACK len 0",
        "Client -> Switch_3  TCP 192.168.1.50:1080 > 192.168.1.5:80 PSH ACK len 28 HTTP GET /index.html",
        "Server -> Switch_3  TCP 192.168.1.5:80 > 192.168.1.50:1080 PSH ACK len 99 HTTP 200 OK",
        "Client -> Switch_3  TCP 192.168.1.50:1080 > 192.168.1.5:80 FIN ACK len 0",
        "Server -> Switch_3  TCP 192.168.1.5:80 > 192.168.1.50:1080 FIN ACK len 0",
        "Client -> Switch_3  TCP 192.168.1.50:1080 > 192.168.1.5:80 ACK len 0",
    };
    EXPECT_EQ(fromClient, expected);
    EXPECT_EQ(frames.size(), 2 * expected.size());
    // The statuses come as the steps reach them, then the page.
    ASSERT_GE(other.size(), 3u);
    EXPECT_EQ(other[0], "Server found, connecting...");
    EXPECT_EQ(other[1], "OK");
    EXPECT_EQ(other[2], "Welcome to the Kelvaran web server!");
    EXPECT_EQ(cli.failures(), 0);
}

}  // namespace
