// The event log as typed events: the bundled labs' lines in English, and the
// JSON Lines log checked against the log and the frames.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/c_application.h"
#include "base/language.h"
#include "base/standardrandom.h"
#include "cli/c_cli.h"
#include "devices/c_host.h"
#include "devices/c_switch.h"
#include "kernel/formatsimtime.h"
#include "kernel/pacer.h"
#include "net/c_event.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "services/c_ping.h"
#include "support/networkbench.h"

namespace {

using nlohmann::json;

// The language for one test; Slovak again after it.
struct InLanguage {
    explicit InLanguage(Language language) { setActiveLanguage(language); }
    ~InLanguage() { setActiveLanguage(Language::Slovak); }
};

struct LabRun {
    std::string log, json;
};

// The lab's own script, run at full speed, with both log streams.
LabRun runLab(const std::string& lab)
{
    // The scripts check Slovak texts.
    const bool checked = activeLanguage() == Language::Slovak;
    // As a fresh process draws them (the TCP sequence numbers).
    resetStandardRandom();
    pacer().setSpeed(Pacer::MAX_SPEED);
    std::ostringstream out, log, jsonLog;
    {
        C_Cli cli(out, true, &log, &jsonLog);
        const std::string script = KELVARAN_SOURCE_DIR "/examples/" + lab + ".cli";
        std::ifstream in(script);
        cli.setScript(script);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            cli.setScriptLine(++number);
            cli.execute(line);
        }
        cli.setScriptLine(0);
        cli.finish();
        if (checked) {
            EXPECT_EQ(cli.failures(), 0) << out.str();
        }
    }
    pacer().setSpeed(Pacer::REAL_TIME);
    return {log.str(), jsonLog.str()};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A lab of each kind: hosts on a switch, a router, managed switches in a
// ring, RIP routers, servers and a web client. The expected English logs
// are tests/cli/english/LAB.log (KELVARAN_WRITE_ENGLISH=1 rewrites them).
class EnglishLog : public testing::TestWithParam<const char*> {};

TEST_P(EnglishLog, LabLogReadsInEnglish)
{
    const std::string lab = GetParam();
    const InLanguage english(Language::English);
    const std::string log = runLab(lab).log;
    const std::string path = KELVARAN_SOURCE_DIR "/tests/cli/english/" + lab + ".log";
    if (std::getenv("KELVARAN_WRITE_ENGLISH")) {
        std::ofstream(path, std::ios::binary) << log;
        GTEST_SKIP() << "wrote " << path;
    }
    const std::vector<std::string> expected = linesOf(readFile(path));
    const std::vector<std::string> actual = linesOf(log);
    ASSERT_FALSE(expected.empty()) << path;
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        ASSERT_LT(i, actual.size()) << "missing from line " << i + 1 << ": " << expected[i];
        ASSERT_LT(i, expected.size()) << "extra from line " << i + 1 << ": " << actual[i];
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Labs, EnglishLog, testing::Values("lan", "router", "ring", "rip", "web"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// Each JSON line is the log line beside it: the same stamp and text, the
// time in seconds, a kind the catalogue names; Slovak and English runs
// report the same events with the same fields.
TEST(JsonLog, EveryObjectIsItsLogLine)
{
    LabRun slovak = runLab("router");
    LabRun english;
    {
        const InLanguage in(Language::English);
        english = runLab("router");
    }
    const std::vector<std::string> lines = linesOf(slovak.log);
    const std::vector<std::string> objects = linesOf(slovak.json);
    const std::vector<std::string> englishObjects = linesOf(english.json);
    ASSERT_EQ(objects.size(), lines.size());
    ASSERT_EQ(englishObjects.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json o = json::parse(objects[i]);
        const std::string& line = lines[i];
        const std::size_t close = line.find("] ");
        ASSERT_NE(close, std::string::npos) << line;
        EXPECT_EQ(o.at("stamp"), line.substr(1, close - 1)) << line;
        EXPECT_EQ(o.at("text"), line.substr(close + 2)) << line;
        ASSERT_TRUE(eventKindNamed(o.at("kind").get<std::string>())) << objects[i];
        if (o.at("time").is_null()) {
            EXPECT_EQ(o.at("stamp"), NO_TIME_STAMP);
        } else {
            char stamp[SIM_TIME_TEXT_MAX];
            const double ns = std::round(o.at("time").get<double>() * 1e9);
            EXPECT_EQ(o.at("stamp"), std::string(stamp, formatSimTimeTo(stamp, ns, true))) << objects[i];
        }
        if (!o.at("device").is_null()) {
            EXPECT_NE(o.at("text").get<std::string>().find(o.at("device").get<std::string>()), std::string::npos)
                << objects[i];
        }
        json same = json::parse(englishObjects[i]);
        EXPECT_NE(same.at("text"), o.at("text")) << objects[i];
        same.erase("text");
        json withoutText = o;
        withoutText.erase("text");
        EXPECT_EQ(same, withoutText);
    }
}

// The ARP requests on the cables, by sender.
struct ArpRequests : C_FrameFollower {
    void framePut(C_Connection&, int, const C_Packet& frame) override
    {
        C_Packet inner(frame.data(), frame.length());
        if (C_ProtEthernet::getType(inner) == ETHERTYPE_ARP && C_ProtEthernet::decapsulate(inner) &&
            C_ProtArp::getOperation(inner) == ARP_REQUEST)
            targets.push_back(C_ProtArp::getTargetIp(inner));
    }
    std::vector<IpAddress> targets;
};

// What the log says a host asked by ARP is what its request frame asked,
// and the address the host was given is the one its line reports.
TEST(JsonLog, FieldsAreWhatTheModelDid)
{
    using namespace testing_support;
    std::vector<json> objects;
    C_Application::teeLogJson([&](std::string_view line) { objects.push_back(json::parse(line)); });
    ArpRequests requests;
    {
        NetworkBench bench;
        bench.events().followers.push_back(&requests);
        C_Switch& sw = bench.add<C_Switch>("S");
        sw.addInterfaces("0000000000ff", 2);
        C_Host& a = bench.add<C_Host>("A", MacAddress("00000000000a"));
        C_Host& b = bench.add<C_Host>("B", MacAddress("00000000000b"));
        a.getInterface(0)->setIpMask(IpAddress(10, 1, 2, 3), IpAddress(255, 255, 0, 0));
        b.getInterface(0)->setIpMask(IpAddress(10, 1, 9, 8), IpAddress(255, 255, 0, 0));
        bench.connect(a.getInterface(0), sw.getInterface(0));
        bench.connect(b.getInterface(0), sw.getInterface(1));
        a.getPing().setCount(1);
        ASSERT_TRUE(a.getPing().setTargetIp(IpAddress(10, 1, 9, 8)));
        ASSERT_TRUE(a.getPing().start());
        bench.runUntil(5e9);
        bench.events().followers.clear();
    }
    C_Application::teeLogJson(nullptr);

    std::vector<json> asked, set;
    for (const json& o : objects) {
        if (o.at("kind") == "arp-request-sent")
            asked.push_back(o);
        if (o.at("kind") == "ip-set")
            set.push_back(o);
    }
    // The one request crosses both cables.
    ASSERT_EQ(requests.targets.size(), 2u);
    EXPECT_EQ(requests.targets[1], requests.targets[0]);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].at("device"), "A");
    std::string target;
    appendEventValue(target, requests.targets[0]);
    EXPECT_EQ(target, "10.1.9.8");
    EXPECT_EQ(asked[0].at("ip"), target);
    EXPECT_EQ(asked[0].at("port"), 0);
    EXPECT_EQ(asked[0].at("text"), "A poslal ziadost o MAC pre IP:  10.1.9.8");
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].at("device"), "A");
    EXPECT_EQ(set[0].at("ip"), "10.1.2.3");
    EXPECT_EQ(set[0].at("mask"), "255.255.0.0");
    EXPECT_EQ(set[1].at("device"), "B");
    EXPECT_EQ(set[1].at("ip"), "10.1.9.8");
}

}  // namespace
