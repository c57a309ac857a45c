// What the devices decided, under each stepped frame: step --why.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/language.h"
#include "base/standardrandom.h"
#include "cli/c_cli.h"
#include "document/c_macpool.h"
#include "kernel/pacer.h"

namespace {

// Addresses are given before the cables: no announcement fills the ARP
// caches.
const std::vector<std::string> ADDRESSES = {
    "host Host_1 - - 10.0.0.1 255.0.0.0 0.0.0.0 0",
    "host Host_2 - - 10.0.0.2 255.0.0.0 0.0.0.0 0",
    "host Host_4 - - 10.0.0.4 255.0.0.0 0.0.0.0 0",
};

// Host_1 (10.0.1.1) - Router_2 - Router_3 - Host_4 (10.0.2.4); static
// routes both ways through 10.0.12.0/24.
const std::vector<std::string> ROUTERS = {
    "add host",
    "add router",
    "add router",
    "add host",
    "host Host_1 - - 10.0.1.1 255.255.255.0 10.0.1.100 0",
    "host Host_4 - - 10.0.2.4 255.255.255.0 10.0.2.100 0",
    "interface Router_2 new 10.0.1.100 255.255.255.0",
    "interface Router_2 new 10.0.12.1 255.255.255.0",
    "interface Router_3 new 10.0.12.2 255.255.255.0",
    "interface Router_3 new 10.0.2.100 255.255.255.0",
    "connect Host_1 Router_2:0",
    "connect Router_2:1 Router_3:0",
    "connect Router_3:1 Host_4",
    "route Router_2 10.0.2.0 255.255.255.0 10.0.12.2 1",
    "route Router_3 10.0.1.0 255.255.255.0 10.0.12.1 0",
    "console Router_2",
    "enter enable",
    "enter configure terminal",
    "enter interface ethernet 0",
    "enter no shutdown",
    "enter exit",
    "enter interface ethernet 1",
    "enter no shutdown",
    "enter exit",
    "console Router_3",
    "enter enable",
    "enter configure terminal",
    "enter interface ethernet 0",
    "enter no shutdown",
    "enter exit",
    "enter interface ethernet 1",
    "enter no shutdown",
    "enter exit",
    "wait 2",
};

// Joins two scripts in order. The first is taken by value, so the shared constants stay unchanged,
// and calls can be nested to chain several parts.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The pacer, random numbers, MAC pool and active language outlive a single command line object, so
// the fixture sets them before each test and puts the speed and language back afterwards.
class WhyTest : public ::testing::Test {
protected:
    WhyTest()
    {
        pacer().setSpeed(Pacer::MAX_SPEED);
        resetStandardRandom();
        clearMacPool();
        // The expected reasons are English, while the default language is Slovak.
        setActiveLanguage(Language::English);
    }
    // Later tests in the same program rely on the default language and real-time speed, so both
    // are restored even when an expectation has failed.
    ~WhyTest() override
    {
        setActiveLanguage(Language::Slovak);
        pacer().setSpeed(Pacer::REAL_TIME);
    }
    // Runs a script on a command line of its own and returns everything it printed. Nothing opened
    // or stepped in one call carries over to the next, so each script has to build its whole
    // network.
    std::string run(const std::vector<std::string>& script)
    {
        std::ostringstream out;
        C_Cli cli{out, true};
        for (const std::string& l : script)
            cli.execute(l);
        return out.str();
    }
};

// Splits at line feeds. The one that ends the text adds no empty element, and an empty text gives
// an empty list.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The indented lines under the first frame line that matches `frame`.
std::vector<std::string> under(const std::string& text, const std::string& frame)
{
    const std::vector<std::string> all = lines(text);
    const std::regex pattern(frame);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Indented lines are skipped here, so a reason that happens to match the pattern is not
        // taken for a frame.
        if (all[i].starts_with(" ") || !std::regex_search(all[i], pattern))
            continue;
        // The reasons of one frame end at the first line without the four-blank indent, or at the
        // end of the output. Any deeper indent is left in place, and anyMatches strips it.
        for (std::size_t j = i + 1; j < all.size() && all[j].starts_with("    "); ++j)
            found.push_back(all[j].substr(4));
        // Only the first matching frame counts, even if it has no reasons below it. A later match
        // cannot make up for a missing reason.
        break;
    }
    return found;
}

// A candidate, without its indent, is the wanted line.
bool anyMatches(const std::vector<std::string>& candidates, const std::string& wanted)
{
    // The pattern has to cover the whole line, unlike the frame pattern above, which may match any
    // part of one. For an empty or blank line find_first_not_of gives npos, and the minimum turns
    // that into the line's size, so substr returns an empty string instead of throwing.
    const std::regex pattern(wanted);
    for (const std::string& c : candidates)
        if (std::regex_match(c.substr(std::min(c.find_first_not_of(' '), c.size())), pattern))
            return true;
    return false;
}

// Six pairs of lower-case hex digits with colons between them. The tests match the form of an
// address and not its value.
const std::string MAC = "[0-9a-f]{2}(:[0-9a-f]{2}){5}";

// One decision to provoke: the script that leads to it, the frame it belongs to and the reason
// expected there.
struct Case {
    // Printed with the output when the case fails.
    const char* what;
    std::vector<std::string> script;
    const char* frame;   // a frame line (regex); empty: anywhere in the output
    std::string reason;  // a whole reason line (regex)
};

TEST_F(WhyTest, EachKindOfDecisionIsShownWithItsFrame)
{
    // Names carry the number of the device in order of adding, so the switch added third is
    // Switch_3 and the last host Host_4. The cables take the ports in order: Host_1 on 0, Host_2
    // on 1, Host_4 on 2. A broadcast from Host_1 is therefore flooded to ports 1 and 2.
    const std::vector<std::string> lan =
        with(with({"add host", "add host", "add switch", "add host"}, ADDRESSES),
             {"connect Host_1 Switch_3", "connect Host_2 Switch_3", "connect Host_4 Switch_3"});
    // The same network with a hub in the middle, and the same ports.
    const std::vector<std::string> hub = with(with({"add host", "add host", "add hub", "add host"}, ADDRESSES),
                                              {"connect Host_1 Hub_3", "connect Host_2 Hub_3", "connect Host_4 Hub_3"});
    // Reasons are regular expressions, hence the escaped dots in the addresses. The cases that
    // expect a drop leave the frame empty and search the whole output. On the routed path the TTL
    // falls by one at each router: Router_2 shows 127 to 126, then Router_3 shows 126 to 125.
    const Case cases[] = {
        {"a host without the MAC asks by ARP", with(lan, {"wait 1", "ping Host_1 10.0.0.2", "step --why 8"}),
         "Host_1 -> Switch_3  ARP Who has", "Host_1 has no MAC for 10\\.0\\.0\\.2: asks by ARP, the packet waits"},
        {"a switch floods a broadcast", with(lan, {"wait 1", "ping Host_1 10.0.0.2", "step --why 8"}),
         "Switch_3 -> Host_2  ARP Who has", "Switch_3 broadcast: floods to ports 1, 2"},
        {"a switch forwards to the port it knows", with(lan, {"wait 1", "ping Host_1 10.0.0.2", "step --why 8"}),
         "Switch_3 -> Host_1  ARP .* is at", "Switch_3 knows " + MAC + " on port 0: forwards"},
        {"the host answers an ARP request for it", with(lan, {"wait 1", "ping Host_1 10.0.0.2", "step --why 8"}),
         "Host_2 -> Switch_3  ARP .* is at", "Host_2 ARP request for us: answers with " + MAC},
        {"the waiting packet leaves once the MAC is known",
         with(lan, {"wait 1", "ping Host_1 10.0.0.2", "step --why 8"}), "Host_1 -> Switch_3  ICMP Echo request",
         "Host_1 learned " + MAC + " for 10\\.0\\.0\\.2: sends the waiting packet"},
        {"an echo request is answered", with(lan, {"wait 1", "ping Host_1 10.0.0.2", "step --why 8"}),
         "Host_2 -> Switch_3  ICMP Echo reply", "Host_2 echo request for us: answers"},
        {"a host that has the MAC sends at once", with(lan, {"wait 1", "ping Host_1 10.0.0.2", "step --why 8"}),
         "Host_2 -> Switch_3  ICMP Echo reply", "Host_2 has " + MAC + " for 10\\.0\\.0\\.1: sends the ICMP packet"},
        {"a switch that lost the port floods",
         with(lan, {"wait 1", "ping Host_1 10.0.0.2", "wait 1", "delete Host_2 Switch_3", "connect Host_2 Switch_3",
                    "wait 1", "ping Host_1 10.0.0.2", "step --why 4"}),
         "Switch_3 -> Host_[24]  ICMP Echo request", "Switch_3 does not know " + MAC + ": floods to ports 1, 2"},
        {"a flooded frame for another station is not taken",
         with(lan, {"wait 1", "ping Host_1 10.0.0.2", "wait 1", "delete Host_2 Switch_3", "connect Host_2 Switch_3",
                    "wait 1", "ping Host_1 10.0.0.2", "step --why 4"}),
         "", "Host_4 drops: not for us"},
        {"a hub repeats", with(hub, {"wait 1", "ping Host_1 10.0.0.2", "step --why 3"}), "Hub_3 -> Host_2  ARP Who has",
         "Hub_3 repeats to ports 1, 2"},
        {"a switch alone on its cable has nobody to send to",
         {"add host", "add switch", "connect Host_1 Switch_2", "host Host_1 - - 10.0.0.1 255.0.0.0 0.0.0.0 0", "wait 1",
          "ping Host_1 10.0.0.2", "step --why 2"},
         "",
         "Switch_2 drops: link down"},
        {"a router takes a static route", with(ROUTERS, {"ping Host_1 10.0.2.4", "step --why 20"}),
         "Router_2 -> Router_3  (ARP Who has|ICMP Echo request)",
         "Router_2 10\\.0\\.2\\.4 matches S 10\\.0\\.2\\.0/24 via 10\\.0\\.12\\.2 on ethernet1, TTL 127 to 126, new "
         "MACs"},
        {"a router takes a connected route", with(ROUTERS, {"ping Host_1 10.0.2.4", "step --why 20"}),
         "Router_3 -> Host_4  (ARP Who has|ICMP Echo request)",
         "Router_3 10\\.0\\.2\\.4 matches C 10\\.0\\.2\\.0/24 on ethernet1, TTL 126 to 125, new MACs"},
        {"a router without a route drops", with(ROUTERS, {"ping Host_1 10.9.9.9", "step --why 6"}), "",
         "Router_2 drops: no route"},
        {"the time to live runs out", with(ROUTERS, {"console Host_1", "enter tracert 10.0.2.4", "step --why 6"}), "",
         "Router_2 drops: TTL expired"},
        {"an ARP request nobody answers", with(lan, {"wait 1", "ping Host_1 10.0.0.9", "step --why 6"}), "",
         "Host_1 drops: ARP unanswered"},
        {"a blocked ring port drops",
         {"open \"" KELVARAN_SOURCE_DIR "/examples/ring.ntw\"", "wait 50", "step-hide STP", "ping Host_4 192.168.1.6",
          "step --why 6"},
         "",
         "Managed_switch_1 drops: port blocking"},
    };
    for (const Case& c : cases) {
        // The fixture's constructor runs once for the whole test, so each case repeats the resets
        // to start from the same state whatever ran before it.
        resetStandardRandom();
        clearMacPool();
        const std::string out = run(c.script);
        // With an empty frame the lines still have their indent, which anyMatches removes before
        // comparing.
        const std::vector<std::string> found = *c.frame ? under(out, c.frame) : lines(out);
        EXPECT_TRUE(anyMatches(found, c.reason)) << c.what << "\n" << out;
    }
}

// Without --why the lines are those of --why less the indented ones.
TEST_F(WhyTest, PlainStepPrintsTheFramesAlone)
{
    // Two step commands in a row check that the second goes on from where the first stopped in
    // both forms.
    const std::vector<std::string> setup = with(ROUTERS, {"console Host_1", "enter tracert 10.0.2.4"});
    const std::string plain = run(with(setup, {"step 14", "step 3"}));
    // Both runs need the same random numbers and MAC addresses, or their frame lines could differ
    // for reasons unrelated to the option.
    resetStandardRandom();
    clearMacPool();
    const std::string why = run(with(setup, {"step --why 14", "step --why 3"}));
    std::string stripped;
    for (const std::string& l : lines(why))
        if (!l.starts_with("    "))
            stripped += l + "\n";
    EXPECT_EQ(stripped, plain);
    // Without this check the comparison above would also pass if --why printed no reasons at all.
    EXPECT_GT(lines(why).size(), lines(plain).size() + 10) << why;
}

// The reasons follow the active language; Slovak is the default.
TEST_F(WhyTest, ReasonsAreInTheActiveLanguage)
{
    // The TTL of 2 belongs to a traceroute probe: Router_2 lowers it to 1 and passes it on, and
    // Router_3 drops it as expired. The Slovak texts are expected without accents.
    const struct {
        Language language;
        std::vector<std::string> wanted;
    } cases[] = {
        {Language::English,
         {"Router_2 10\\.0\\.2\\.4 matches S 10\\.0\\.2\\.0/24 via 10\\.0\\.12\\.2 on ethernet1, TTL 2 to 1, new MACs",
          "Router_3 drops: TTL expired", "Host_1 has no MAC for 10\\.0\\.1\\.100: asks by ARP, the packet waits"}},
        {Language::Slovak,
         {"Router_2 10\\.0\\.2\\.4 zodpoveda S 10\\.0\\.2\\.0/24 cez 10\\.0\\.12\\.2 na ethernet1, TTL 2 na 1, nove "
          "MAC",
          "Router_3 zahadzuje: TTL vyprsal", "Host_1 nema MAC pre 10\\.0\\.1\\.100: pyta sa cez ARP, paket caka"}},
    };
    for (const auto& c : cases) {
        resetStandardRandom();
        clearMacPool();
        // Set before the script runs, since the reasons are put into words while stepping. The
        // fixture's destructor restores the default after the last case.
        setActiveLanguage(c.language);
        const std::vector<std::string> out =
            lines(run(with(ROUTERS, {"console Host_1", "enter tracert 10.0.2.4", "step --why 30"})));
        // Each reason may stand under any frame, so the whole output is searched.
        for (const std::string& w : c.wanted)
            EXPECT_TRUE(anyMatches(out, w)) << languageCode(c.language) << ": " << w;
    }
}

}  // namespace
