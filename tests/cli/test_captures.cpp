// Captures of the bundled labs, recorded through kelvaran-cli and decoded
// by the packet analyser tshark: no malformed frame, no bad checksum, and
// the fields each lab must show. Skipped where tshark is not installed.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/pcapngreader.h"
#include "cli/c_cli.h"
#include "kernel/pacer.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command; its standard output, or nullopt-like "" with ok false.
std::string output(const std::string& command, int* status = nullptr)
{
    std::string text;
    // When the shell cannot be started the result is an empty string and *status keeps the value
    // the caller gave it. A caller that relies on the status should check the text as well, as
    // record() does.
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return text;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
        text.append(buf.data(), n);
    // pclose waits for the command to end and returns its wait status, not the plain exit code.
    // That is why record() takes the value apart with WIFEXITED and WEXITSTATUS.
    const int s = ::pclose(p);
    if (status)
        *status = s;
    return text;
}

bool haveTshark()
{
    return std::system("command -v tshark > /dev/null 2>&1") == 0;
}

// Checksum validation is a preference in tshark. Where it is off, a checksum counts as unverified
// (2) instead of good (1) or bad (0), and the search for status 0 in expectClean() would find
// nothing however wrong the bytes were.
const std::string CHECKSUMS = " -o ip.check_checksum:TRUE -o udp.check_checksum:TRUE -o tcp.check_checksum:TRUE";

// One line per frame: the requested fields, tab-separated.
std::vector<std::string> fields(const std::string& file, const std::string& filter, const std::string& names)
{
    // The filter stands in single quotes for the shell, so it may hold spaces, double quotes and
    // &&, but not a single quote.
    std::string command = "tshark -r '" + file + "'" + CHECKSUMS + " -Y '" + filter + "' -T fields";
    std::istringstream in(names);
    for (std::string f; in >> f;)
        command += " -e " + f;
    std::vector<std::string> lines;
    // Messages of tshark are dropped so that they cannot pass for frames. A failed run therefore
    // looks like one without matches, and the RIP and STP tests assert that there are lines before
    // they loop over them.
    std::istringstream out(output(command + " 2>/dev/null"));
    for (std::string l; std::getline(out, l);)
        lines.push_back(l);
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    // The whole line must be equal, so the expected text needs the columns in the requested order
    // with tabs between them. A field that occurs twice in a frame does not match, since tshark
    // joins the values with a comma.
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

class LabCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTshark())
            GTEST_SKIP() << "tshark is not installed (Debian package tshark): captures are not decoded";
        // The process id and the test name keep parallel runs apart, so the TearDown of one does
        // not remove the files of another.
        dir = fs::temp_directory_path() / ("kelvaran-labs-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // After a skip in SetUp, googletest still calls TearDown, and dir is then empty because it
        // was not set.
        if (!dir.empty())
            fs::remove_all(dir);
    }

    // Runs the lab's script with every cable recorded from its opening on;
    // returns the capture file.
    std::string record(const std::string& lab)
    {
        const fs::path source = fs::path(KELVARAN_SOURCE_DIR) / "examples" / (lab + ".cli");
        const std::string capture = (dir / (lab + ".pcapng")).string();
        const fs::path script = dir / (lab + ".cli");
        std::ifstream in(source);
        std::ofstream out(script);
        // The copy opens the lab where it lies.
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("open ", 0) == 0) {
                out << "open " << (source.parent_path() / line.substr(5)).string() << '\n'
                    << "capture all " << capture << '\n';
            } else {
                out << line << '\n';
            }
        }
        out << "capture all stop\n";
        out.close();
        int status = 0;
        const std::string log =
            output("cd '" KELVARAN_SOURCE_DIR "' && '" KELVARAN_CLI_PATH "' --speed max --script '" + script.string() +
                       "' 2>&1",
                   &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_NE(log.find("frames written to " + capture), std::string::npos) << log;
        return capture;
    }

    // Runs the script through kelvaran-cli; returns the capture file the
    // script names as CAPTURE.
    std::string recordScript(const std::string& name, std::string text)
    {
        const std::string capture = (dir / (name + ".pcapng")).string();
        const fs::path script = dir / (name + ".cli");
        if (const std::size_t at = text.find("CAPTURE"); at != std::string::npos)
            text.replace(at, std::string("CAPTURE").size(), capture);
        std::ofstream(script) << text;
        int status = 0;
        const std::string log =
            output("'" KELVARAN_CLI_PATH "' --speed max --script '" + script.string() + "' 2>&1", &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_NE(log.find("frames written to " + capture), std::string::npos) << log;
        return capture;
    }

    // The analyser's expert summary has no error: no malformed frame, no bad checksum.
    void expectClean(const std::string& file)
    {
        const std::string expert = output("tshark -r '" + file + "'" + CHECKSUMS + " -q -z expert 2>&1");
        EXPECT_EQ(expert.find("Errors ("), std::string::npos) << expert;
        EXPECT_EQ(expert.find("alformed"), std::string::npos) << expert;
        const std::string bad = output("tshark -r '" + file + "'" + CHECKSUMS +
                                       " -Y 'ip.checksum.status == 0 || udp.checksum.status == 0 || "
                                       "tcp.checksum.status == 0 || icmp.checksum.status == 0' 2>/dev/null");
        EXPECT_EQ(bad, "");
        // The checks above also pass on a file without frames. Demanding at least one IP frame
        // makes sure that there was something to judge.
        EXPECT_GT(fields(file, "ip", "ip.checksum.status").size(), 0u);
    }

    // Each cable of the recording read on its own (the analyser's TCP and
    // DNS analysis does not tell the cables of one file apart, so the
    // copies of a datagram on several cables would read as resent): no
    // warning, no retransmission, keep-alive or lost segment.
    void expectPlainOnEachCable(const std::string& file)
    {
        std::set<std::string> interfaces;
        for (const std::string& i : fields(file, "frame", "frame.interface_id"))
            interfaces.insert(i);
        ASSERT_FALSE(interfaces.empty());
        for (const std::string& i : interfaces) {
            const std::string part = (dir / ("cable-" + i + ".pcapng")).string();
            output("tshark -r '" + file + "' -Y 'frame.interface_id == " + i + "' -w '" + part + "' 2>/dev/null");
            ASSERT_FALSE(fields(part, "frame", "frame.number").empty()) << "cable " << i;
            const std::string expert = output("tshark -r '" + part + "'" + CHECKSUMS + " -q -z expert 2>&1");
            EXPECT_EQ(expert.find("Warns ("), std::string::npos) << "cable " << i << expert;
            EXPECT_EQ(expert.find("Errors ("), std::string::npos) << "cable " << i << expert;
            EXPECT_TRUE(fields(part,
                               "tcp.analysis.retransmission || tcp.analysis.fast_retransmission || "
                               "tcp.analysis.keep_alive || tcp.analysis.lost_segment || "
                               "tcp.analysis.ack_lost_segment || tcp.analysis.out_of_order || dns.retransmission",
                               "frame.number")
                            .empty())
                << "cable " << i;
        }
    }

    fs::path dir;
};

TEST_F(LabCaptureTest, LanShowsArpAndTheEchoesWithTheirAddresses)
{
    const std::string f = record("lan");
    expectClean(f);
    expectPlainOnEachCable(f);
    const auto arp = fields(f, "arp", "arp.opcode arp.src.proto_ipv4 arp.dst.proto_ipv4");
    EXPECT_TRUE(contains(arp, "1\t192.168.1.1\t192.168.1.2"));  // who-has 192.168.1.2, tell .1
    EXPECT_TRUE(contains(arp, "2\t192.168.1.2\t192.168.1.1"));  // is-at
    const auto icmp = fields(f, "icmp", "icmp.type ip.src ip.dst icmp.seq");
    for (const char* seq : {"1", "2", "3"}) {
        EXPECT_TRUE(contains(icmp, std::string("8\t192.168.1.1\t192.168.1.2\t") + seq)) << seq;
        EXPECT_TRUE(contains(icmp, std::string("0\t192.168.1.2\t192.168.1.1\t") + seq)) << seq;
    }
    // The checksums were verified, not skipped: every IP header was "Good".
    for (const std::string& s : fields(f, "ip", "ip.checksum.status"))
        EXPECT_EQ(s, "1");
}

TEST_F(LabCaptureTest, RipShowsResponsesWithTheLearnedRoutes)
{
    const std::string f = record("rip");
    expectClean(f);
    expectPlainOnEachCable(f);
    const auto rip = fields(f, "rip", "rip.command rip.version ip.src udp.srcport udp.dstport");
    ASSERT_FALSE(rip.empty());
    for (const std::string& r : rip)
        EXPECT_EQ(r.substr(0, 4), "2\t1\t") << r;  // RIPv1 responses
    EXPECT_TRUE(contains(rip, "2\t1\t192.168.1.1\t520\t520"));
    // Router_1 advertises the far network it learned, one hop further.
    const auto routes = fields(f, "rip && ip.src == 192.168.12.1", "rip.ip rip.metric");
    bool learned = false;
    for (const std::string& r : routes)
        learned |= r.find("192.168.3.0") != std::string::npos;
    EXPECT_TRUE(learned);
}

TEST_F(LabCaptureTest, RouterShowsTimeExceededOfTheTrace)
{
    const std::string f = record("router");
    expectClean(f);
    expectPlainOnEachCable(f);
    // The router's answer and, inside it, the probe it answers.
    const auto icmp = fields(f, "icmp.type == 11", "ip.src ip.dst icmp.code icmp.seq");  // codes: outer, inner
    ASSERT_FALSE(icmp.empty());
    for (const char* seq : {"4", "5", "6"})
        EXPECT_TRUE(contains(icmp, std::string("192.168.1.100,192.168.1.4\t192.168.1.4,192.168.2.5\t0,0\t") + seq))
            << seq;
}

// Each time exceeded carries the probe it answers (its IPv4 header as it
// arrived and its echo header): the analyser shows the probe's addresses
// and sequence inside every one, of a trace across two routers and of one
// into a loop of static routes, and each names a probe of the capture.
TEST_F(LabCaptureTest, TimeExceededQuotesItsProbeAcrossRouters)
{
    const std::string f = recordScript("trace", R"(add host
add host
add router
add router
host Host_1 - - 192.168.1.10 255.255.255.0 192.168.1.1 0
host Host_2 - - 192.168.3.10 255.255.255.0 192.168.3.1 0
interface Router_3 new 192.168.1.1 255.255.255.0
interface Router_3 new 192.168.2.1 255.255.255.0
interface Router_4 new 192.168.2.2 255.255.255.0
interface Router_4 new 192.168.3.1 255.255.255.0
connect Host_1 Router_3:0
connect Router_3:1 Router_4:0
connect Router_4:1 Host_2
wait 2
console Router_3
enter enable
enter configure terminal
enter interface ethernet 0
enter no shutdown
enter exit
enter interface ethernet 1
enter no shutdown
key ctrl-z
console Router_4
enter enable
enter configure terminal
enter interface ethernet 0
enter no shutdown
enter exit
enter interface ethernet 1
enter no shutdown
key ctrl-z
route Router_3 192.168.3.0 255.255.255.0 192.168.2.2 1
route Router_4 192.168.1.0 255.255.255.0 192.168.2.1 0
route Router_3 10.9.9.0 255.255.255.0 192.168.2.2 1
route Router_4 10.9.9.0 255.255.255.0 192.168.2.1 0
wait 1
capture all CAPTURE
console Host_1
enter tracert 192.168.3.10
idle
expect Trasovanie ukoncene
enter tracert -h 4 10.9.9.9
idle
expect Trasovanie ukoncene
capture all stop
)");
    expectClean(f);
    // Outer and inner values, comma-separated.
    const auto exceeded = fields(f, "icmp.type == 11", "ip.src ip.dst ip.ttl icmp.seq");
    const auto probes = fields(f, "icmp.type == 8", "ip.src ip.dst icmp.seq");
    ASSERT_EQ(exceeded.size() % 3, 0u);
    std::set<std::string> hops;
    int quoted = 0;
    for (const std::string& e : exceeded) {
        std::istringstream in(e);
        std::string src, dst, ttl, seq;
        std::getline(in, src, '\t');
        std::getline(in, dst, '\t');
        std::getline(in, ttl, '\t');
        std::getline(in, seq, '\t');
        const std::size_t s = src.find(','), d = dst.find(',');
        ASSERT_NE(s, std::string::npos) << e;
        ASSERT_NE(d, std::string::npos) << e;
        EXPECT_EQ(src.substr(s + 1), "192.168.1.10") << e;  // the probe's source
        EXPECT_EQ(dst.substr(0, d), "192.168.1.10") << e;
        EXPECT_EQ(ttl.substr(ttl.find(',') + 1), "1") << e;  // as it arrived
        EXPECT_TRUE(contains(probes, "192.168.1.10\t" + dst.substr(d + 1) + "\t" + seq)) << e;
        hops.insert(src.substr(0, s));
        ++quoted;
    }
    // Three probes per hop; an answer of Router_3 crosses one cable, one of
    // Router_4 two: hops 1 and 2 before 192.168.3.10, hops 1 to 4 into the
    // loop.
    EXPECT_EQ(quoted, 3 * (1 + 2) + 3 * (1 + 2 + 1 + 2));
    EXPECT_EQ(hops, (std::set<std::string>{"192.168.1.1", "192.168.2.2"}));
}

TEST_F(LabCaptureTest, RingShowsBpdus)
{
    const std::string f = record("ring");
    expectClean(f);
    expectPlainOnEachCable(f);
    const auto stp = fields(f, "stp", "eth.dst llc.dsap stp.type stp.root.hw stp.max_age stp.hello stp.forward");
    ASSERT_FALSE(stp.empty());
    for (const std::string& s : stp)
        EXPECT_EQ(s.substr(0, 23), "01:80:c2:00:00:00\t0x42\t") << s;
    EXPECT_TRUE(contains(fields(f, "stp.type == 0", "stp.max_age stp.hello stp.forward"), "20\t2\t15"));
    // A lab that only settles announces a change only as the bridges come up
    // (the root restarts the election with the flag), never once it runs,
    // and acknowledges nothing, as no bridge sent a notification.
    for (const std::string& t : fields(f, "stp.flags.tc == 1", "frame.time_relative"))
        EXPECT_LT(std::stod(t), 1.0) << t;
    EXPECT_TRUE(fields(f, "stp.flags.tcack == 1 || stp.type == 0x80", "stp.type").empty());
    // Ports at the default priority, numbered from 1.
    const auto ports = fields(f, "stp.type == 0", "stp.port");
    ASSERT_FALSE(ports.empty());
    for (const std::string& p : ports)
        EXPECT_TRUE(p == "0x8001" || p == "0x8002" || p == "0x8003") << p;
}

// DHCP as the Rapid Commit exchange: a DISCOVER and the server's ACK from
// its own address, both with option 80, the ACK with the server identifier
// and an infinite lease, under the DISCOVER's transaction id. DNS answers
// are authoritative, without recursion, kept for good.
TEST_F(LabCaptureTest, WebShowsTheDhcpAckDnsAndHttp)
{
    const std::string f = record("web");
    expectClean(f);
    expectPlainOnEachCable(f);
    const std::string warnings = output("tshark -r '" + f + "'" + CHECKSUMS + " -q -z expert 2>&1");
    for (const char* bad : {"alformed", "out of range", "Out of range", "DHCP"})
        EXPECT_EQ(warnings.find(bad), std::string::npos) << bad << "\n" << warnings;
    const auto discovers = fields(f, "dhcp.option.dhcp == 1 && dhcp.option.type == 80", "ip.src ip.dst dhcp.id");
    ASSERT_FALSE(discovers.empty());
    EXPECT_EQ(discovers.front().substr(0, 24), "0.0.0.0\t255.255.255.255\t");
    const std::string id = discovers.front().substr(24);
    EXPECT_TRUE(fields(f, "dhcp.option.dhcp == 2", "dhcp.id").empty());  // no offer
    const auto acks = fields(f, "dhcp.option.dhcp == 5 && dhcp.option.type == 80",
                             "ip.src ip.dst dhcp.id dhcp.option.dhcp_server_id dhcp.option.ip_address_lease_time "
                             "dhcp.ip.your dhcp.option.subnet_mask dhcp.option.router");
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(acks.front(), "192.168.1.5\t192.168.1.50\t" + id +
                                "\t192.168.1.5\t4294967295\t192.168.1.50\t255.255.255.0\t192.168.1.100");
    EXPECT_TRUE(contains(fields(f, "dns.flags.response == 1",
                                "dns.qry.name dns.a dns.flags.authoritative "
                                "dns.flags.recavail dns.resp.ttl"),
                         "www.kelvaran.sk\t192.168.1.5\t1\t0\t2147483647"));
    EXPECT_FALSE(fields(f, "http.request.uri == \"/index.html\"", "http.request.method").empty());
    EXPECT_FALSE(fields(f, "http.response.code == 200", "http.content_length").empty());
    EXPECT_FALSE(fields(f, "tcp.flags.syn == 1 && tcp.flags.ack == 1", "tcp.srcport").empty());
}

// A fetch by name from one LAN to a server behind the router, each cable
// recorded on its own and all of them together.
TEST_F(LabCaptureTest, AFetchThroughTheRouterIsPlainTcp)
{
    const fs::path script = dir / "fetch.cli";
    const std::string near = (dir / "near.pcapng").string(), routed = (dir / "routed.pcapng").string(),
                      far = (dir / "far.pcapng").string(), all = (dir / "all.pcapng").string();
    std::ofstream(script) << "open " KELVARAN_SOURCE_DIR "/examples/router.ntw\n"
                             "add host 150 450\n"
                             "connect Host_6 Switch_2\n"
                             "host Host_4 - - 192.168.1.4 255.255.255.0 192.168.1.100 2\n"
                             "dhcp Host_4 192.168.1.50 255.255.255.0 192.168.2.5 192.168.1.100\n"
                             "host Host_5 - - 192.168.2.5 255.255.255.0 192.168.2.100 40\n"
                             "dns-record Host_5 web.lab 192.168.2.5\n"
                             "host Host_6 Client - 192.168.1.6 255.255.255.0 192.168.1.100 21\n"
                             "wait 3\n"
                             "console Client\n"
                             "enter ipconfig /renew\n"
                             "wait 1\n"
                             "capture Client Switch_2 "
                          << near << "\ncapture Router_1 Switch_3 " << routed << "\ncapture Host_5 Switch_3 " << far
                          << "\ncapture all " << all
                          << "\nweb Client web.lab/index.html\n"
                             "wait 1\n"
                             "capture Client Switch_2 stop\ncapture Router_1 Switch_3 stop\ncapture Host_5 Switch_3 "
                             "stop\ncapture all stop\n";
    int status = 0;
    const std::string log = output("cd '" KELVARAN_SOURCE_DIR "' && '" KELVARAN_CLI_PATH "' --speed max --script '" +
                                       script.string() + "' 2>&1",
                                   &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    ASSERT_NE(log.find("Welcome to the Kelvaran web server!"), std::string::npos) << log;
    // Sequence and acknowledgement as byte offsets (relative), flags and
    // lengths: the opening, the model's second acknowledgement, request,
    // answer and the close of both sides.
    const std::vector<std::string> fetch = {
        "0\t0\t0\t0x0002",   "0\t1\t0\t0x0012",    "1\t1\t0\t0x0010",    "1\t1\t0\t0x0010",    "1\t1\t28\t0x0018",
        "1\t29\t99\t0x0018", "29\t100\t0\t0x0011", "100\t30\t0\t0x0011", "30\t101\t0\t0x0010",
    };
    for (const std::string& f : {near, routed, far}) {
        expectClean(f);
        const std::string expert = output("tshark -r '" + f + "'" + CHECKSUMS + " -q -z expert 2>&1");
        EXPECT_EQ(expert.find("Warnings ("), std::string::npos) << f << expert;
        EXPECT_EQ(fields(f, "tcp", "tcp.seq tcp.ack tcp.len tcp.flags"), fetch) << f;
        EXPECT_TRUE(fields(f,
                           "tcp.analysis.retransmission || tcp.analysis.keep_alive || tcp.analysis.lost_segment || "
                           "tcp.analysis.ack_lost_segment || dns.retransmission",
                           "frame.number")
                        .empty())
            << f;
        // The model never fragments.
        for (const std::string& df : fields(f, "ip", "ip.flags.df"))
            EXPECT_EQ(df, "1") << f;
    }
    // The copies of one datagram on the four cables of its way carry one
    // identification; the client's datagrams are numbered one by one.
    const auto ids = fields(all, "ip.src == 192.168.1.50", "ip.id frame.interface_id");
    ASSERT_EQ(ids.size(), 4 * (1 + 5)) << "DNS query and five TCP segments, each on four cables";
    std::set<std::string> distinct;
    for (const std::string& l : ids)
        distinct.insert(l.substr(0, l.find('\t')));
    EXPECT_EQ(distinct.size(), 6u);
    expectClean(all);
    expectPlainOnEachCable(all);
}

// The capture commands of the command line, with a lab open.
class CaptureCommandTest : public ::testing::Test {
protected:
    // The members out and cli exist before this body runs, so the lab can be opened here. The
    // pacer outlives the test, so the destructor sets it back to real time.
    CaptureCommandTest()
    {
        pacer().setSpeed(Pacer::MAX_SPEED);
        dir = fs::temp_directory_path() / ("kelvaran-commands-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        run({"open " KELVARAN_SOURCE_DIR "/examples/lan.ntw"});
    }
    ~CaptureCommandTest() override
    {
        fs::remove_all(dir);
        pacer().setSpeed(Pacer::REAL_TIME);
    }
    std::string run(std::initializer_list<std::string> lines)
    {
        for (const std::string& l : lines)
            cli.execute(l);
        std::string s = out.str();
        out.str("");
        return s;
    }
    std::string file(const char* name) const { return (dir / name).string(); }
    std::size_t packets(const std::string& path)
    {
        const pcapng_test::File f = pcapng_test::read(path);
        EXPECT_TRUE(f.ok) << path;
        // Block type 6 of pcapng is an enhanced packet block, which holds one frame; type 1, used
        // further down, describes an interface.
        return f.of(6).size();
    }
    // Three echoes and their replies after one ARP exchange.
    void ping() { run({"console Host_1", "enter ping 192.168.1.2", "idle"}); }

    fs::path dir;
    std::ostringstream out;
    C_Cli cli{out, true};
};

TEST_F(CaptureCommandTest, RecordsACableUntilStopped)
{
    const std::string f = file("host1.pcapng");
    EXPECT_EQ(run({"capture Host_1 Switch_3 " + f}), "");
    ping();
    // On the cable of Host_1 a ping is an ARP request, its reply, three echoes and three replies:
    // 2 + 3 + 3 = 8.
    EXPECT_EQ(run({"capture Host_1 Switch_3 stop"}), "8 frames written to " + f + "\n");
    EXPECT_EQ(packets(f), 8u);
    ping();
    EXPECT_EQ(packets(f), 8u);  // nothing after the stop
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(CaptureCommandTest, RecordsEveryCableIntoOneFile)
{
    const std::string f = file("all.pcapng");
    EXPECT_EQ(run({"capture all " + f}), "");
    ping();
    EXPECT_EQ(run({"capture all stop"}), "16 frames written to " + f + "\n");
    const pcapng_test::File capture = pcapng_test::read(f);
    ASSERT_EQ(capture.of(1).size(), 2u);
    // Option 2 of an interface block is its name, made of the two ends of the cable; option 1 of
    // the leading section block is a comment.
    EXPECT_EQ(capture.of(1)[0]->options.find(2)->second, "Host_1\u2013Switch_3");
    EXPECT_EQ(capture.blocks[0].options.find(1)->second, "Kelvaran topology: lan.ntw");
}

// A cable made while the whole topology is recorded joins the file as a
// further interface, and its frames are in it.
TEST_F(CaptureCommandTest, RecordingEveryCableTakesCablesMadeLater)
{
    const std::string f = file("later.pcapng");
    EXPECT_EQ(run({"capture all " + f}), "");
    run({"add host", "host Host_4 - - 192.168.1.4 255.255.255.0 0.0.0.0 0", "connect Host_4 Switch_3", "wait 1",
         "console Host_4", "enter ping 192.168.1.2", "idle", "capture all stop"});
    const pcapng_test::File capture = pcapng_test::read(f);
    ASSERT_TRUE(capture.ok);
    ASSERT_EQ(capture.of(1).size(), 3u);
    EXPECT_EQ(capture.of(1)[2]->options.find(2)->second, "Host_4\u2013Switch_3");
    std::size_t onNewCable = 0;
    // Interface ids count from 0 in the order of the interface blocks, so id 2 is the third cable.
    // The comparison adds 1 or 0.
    for (const pcapng_test::Block* b : capture.of(6))
        onNewCable += b->interfaceId == 2;
    EXPECT_GE(onNewCable, 8u);  // ARP both ways, three echoes and replies
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(CaptureCommandTest, BadInputIsRefusedWithAClearMessage)
{
    const std::string f = file("busy.pcapng");
    run({"capture Host_1 Switch_3 " + f});
    const struct {
        std::string line;
        std::string error;
    } rows[] = {
        {"capture", "error: usage: capture A B FILE|stop, capture all FILE|stop\n"},
        {"capture Host_1 Nobody x", "error: no such elements\n"},
        {"capture Host_1 Host_2 x", "error: no cable between Host_1 and Host_2\n"},
        {"capture Host_2 Switch_3 stop", "error: the cable is not being recorded\n"},
        {"capture all stop", "error: the topology is not being recorded\n"},
        {"capture Host_1 Switch_3 " + file("other.pcapng"), "error: the cable is being recorded already\n"},
        {"capture Host_2 Switch_3 " + f, "error: " + f + " is being recorded already\n"},
        {"capture Host_2 Switch_3 " + file("no/such.pcapng"),
         "error: cannot open " + file("no/such.pcapng") + ": No such file or directory\n"},
        {"sniffer Host_1 Switch_3 save " + file("no/such.pcapng"),
         "error: cannot open " + file("no/such.pcapng") + ": No such file or directory\n"},
        {"sniffer Host_1 Switch_3 save", "error: usage: sniffer A B save FILE\n"},
        {"sniffer Host_1 Switch_3 save " + f, "error: " + f + " is being recorded already\n"},
    };
    int failures = 0;
    for (const auto& row : rows) {
        EXPECT_EQ(run({row.line}), row.error) << row.line;
        EXPECT_EQ(cli.failures(), ++failures);
    }
    // The running recording went on untouched.
    ping();
    EXPECT_EQ(run({"capture Host_1 Switch_3 stop"}), "8 frames written to " + f + "\n");
}

TEST_F(CaptureCommandTest, DeletingTheCableOrReopeningEndsTheRecordings)
{
    const std::string one = file("one.pcapng"), all = file("all.pcapng");
    run({"capture Host_1 Switch_3 " + one, "capture all " + all});
    ping();
    // The first log takes the lines not yet printed, so the second log shows what the deletion
    // added.
    run({"log", "delete Host_1 Switch_3"});
    EXPECT_NE(run({"log"}).find("Zaznam do suboru '" + one + "' ukonceny, kabel bol odstraneny, ramcov: 8"),
              std::string::npos);
    EXPECT_EQ(packets(one), 8u);
    // Opening a document ends the topology's recording too, its file whole.
    run({"open " KELVARAN_SOURCE_DIR "/examples/lan.ntw"});
    // The ping crossed both cables before the deletion, 2 x 8 = 16 frames. Removing one cable
    // ended its own recording but left that of the topology running until the open.
    EXPECT_EQ(packets(all), 16u);
    EXPECT_EQ(run({"capture all stop"}), "error: the topology is not being recorded\n");
    EXPECT_EQ(run({"capture all " + all}), "");
}

TEST_F(CaptureCommandTest, SavesTheFramesTheSnifferHolds)
{
    const std::string f = file("sniffer.pcapng");
    run({"sniffer Host_1 Switch_3 start"});
    ping();
    EXPECT_EQ(run({"sniffer Host_1 Switch_3 count"}), "8\n");
    EXPECT_EQ(run({"sniffer Host_1 Switch_3 save " + f}), "");
    const pcapng_test::File capture = pcapng_test::read(f);
    ASSERT_EQ(capture.of(6).size(), 8u);
    // Oldest first: the ARP request opens it.
    EXPECT_EQ(capture.of(6)[0]->frame[12], 0x08);
    EXPECT_EQ(capture.of(6)[0]->frame[13], 0x06);
    // The 14-byte Ethernet header ends with the type 0x0806 for ARP. The operation follows 6 bytes
    // into the ARP part, in bytes 20 and 21, and 1 is a request.
    EXPECT_EQ(capture.of(6)[0]->frame[21], 1);
}

}  // namespace
