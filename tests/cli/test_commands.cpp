// Every command of the interpreter checks its words in a fixed order and
// answers with a fixed line: a table of lines and what each prints, run in
// order against one topology (a host, a switch, a router without
// interfaces and a hub).
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/c_cli.h"

namespace {

// Each test gets a fixture of its own, so the interpreter starts with an empty document and
// numbers devices from 1 again: the first "add host" answers Host_1 in both tables. The clock
// settings are static in C_Application and outlive the fixture, which is why the destructor puts
// them back.
class CliCommandsTest : public ::testing::Test {
protected:
    // The waits in these tests are simulated time, so at top speed a line such as "wait 5" need
    // not hold the test up for that long.
    CliCommandsTest() { C_Application::setClockSpeed(C_Application::MAX_CLOCK_SPEED); }
    ~CliCommandsTest() override
    {
        // The first table runs "pause" and "resume". Clearing the pause here keeps a failed resume
        // from leaving the clock stopped for the next test in the same process.
        C_Application::setClockPaused(false);
        C_Application::setClockSpeed(1.0);
    }
    // Must stay declared before cli, which is given a reference to it: members are built in
    // declaration order and destroyed in reverse, so the stream exists for the interpreter's whole
    // life.
    std::ostringstream out;
    C_Cli cli{out, true};
};

// The rows share one topology and build on each other, so their order matters. The sniffer rows
// that reach a capture need the cable made by "connect Hub_4 Switch_2"; after "rename Switch_2 Sw"
// the old name is gone; the same no-route line succeeds once and then finds no such route. A row
// inserted in the middle can change the answers of those below it.
TEST_F(CliCommandsTest, EachLineGivesItsAnswer)
{
    const struct {
        const char* line;
        // The whole text the line prints, newline included; an empty string means the line must
        // print nothing.
        const char* output;
    } rows[] = {
        {"add host", "Host_1\n"},
        {"add switch", "Switch_2\n"},
        {"add router", "Router_3\n"},
        {"add hub", "Hub_4\n"},
        {"rename Nobody X", "error: no element named Nobody\n"},
        {"mac Host_1 02:00:00:00:00:09", "error: no hub or switch named Host_1\n"},
        {"mac Switch_2 nonsense", "error: Bad format of MAC address\n"},
        {"host Switch_2 a b 1.1.1.1 255.0.0.0 0.0.0.0 0", "error: no host named Switch_2\n"},
        {"host Host_1 - - 1.1.1 255.0.0.0 0.0.0.0 0", "error: bad address\n"},
        {"host Host_1 - - 1.1.1.1 255.0.255.0 0.0.0.0 0", "error: the mask is not contiguous: 255.0.255.0\n"},
        {"host Host_1 - - 1.1.1.1 255.0.0.0 0.0.0.0 99", "error: FLAGS must be a whole number from 0 to 63\n"},
        {"host Host_1", "error: usage: host H NAME MAC IP MASK GATEWAY FLAGS\n"},
        {"interface Host_1 new 10.0.0.1 255.0.0.0", "error: no router named Host_1\n"},
        {"interface Router_3 new 10.0.0.1", "error: usage: interface R MAC|new IP MASK\n"},
        {"interface Router_3 0 02:00:00:00:00:01 10.0.0.1 255.0.0", "error: usage: interface R IF MAC IP MASK\n"},
        {"interface Router_3 x 02:00:00:00:00:01 10.0.0.1 255.0.0.0",
         "error: IF must be a whole number from 0 to 65535\n"},
        {"interface Nobody 0 02:00:00:00:00:01 10.0.0.1 255.0.255.0",
         "error: the mask is not contiguous: 255.0.255.0\n"},
        {"interface Nobody 0 02:00:00:00:00:01 10.0.0.1 255.0.0.0", "error: no router named Nobody\n"},
        {"interface Router_3 new 10.0.0.1 255.0.255.0", "error: the mask is not contiguous: 255.0.255.0\n"},
        {"interface Router_3 0 02:00:00:00:00:01 10.0.0.1 255.0.0.0", "error: Router_3 has no interface 0\n"},
        {"route Router_3 10.0.0.0 255.0.0.0 10.0.0.1", "error: usage: route R NET MASK NEXTHOP IFINDEX\n"},
        {"route Router_3 10.0.0.0 255.0.255.0 10.0.0.1 x", "error: the mask is not contiguous: 255.0.255.0\n"},
        {"route Router_3 10.0.0.0 255.0.0.0 10.0.0.1 x", "error: IFINDEX must be a whole number from 0 to 65535\n"},
        {"route Nobody 10.0.0.0 255.0.0.0 10.0.0.1 0", "error: no router named Nobody\n"},
        {"route Router_3 10.0.0.0 255.0.0.0 10.0.0.1 7", "error: The router has no interface 7 (interfaces 0 to -1)\n"},
        {"no-route Router_3 10.0.0.0 255.0.255.0 10.0.0.1 x",
         "error: IFINDEX must be a whole number from 0 to 65535\n"},
        {"no-route Nobody 10.0.0.0 255.0.255.0 10.0.0.1 1", "error: no router named Nobody\n"},
        {"no-route Router_3 10.0.0.0 255.0.0.0 10.0.0.1 1", "error: Router_3 has no such route\n"},
        {"no-interface", "error: usage: no-interface R\n"},
        {"no-interface Host_1", "error: no router named Host_1\n"},
        {"no-interface Router_3", "error: Router_3 has no interface\n"},
        {"services Host_1 64", "error: FLAGS must be a whole number from 0 to 63\n"},
        {"services Router_3 1", "error: no host named Router_3\n"},
        {"services Host_1", "error: usage: services H FLAGS\n"},
        {"dhcp Host_1 1.1.1.1 255.0.255.0 0.0.0.0 0.0.0.0", "error: the mask is not contiguous: 255.0.255.0\n"},
        {"dhcp Host_1 1.1.1.1", "error: usage: dhcp H FIRST MASK DNS GATEWAY\n"},
        {"dhcp Router_3 1.1.1.1 255.0.0.0 0.0.0.0 0.0.0.0", "error: no host named Router_3\n"},
        {"dhcp Host_1 1.1.1.1 255.0.0.0 0.0.0.0 0.0.0.0",
         "error: DHCP server service is not running on this machine\n"},
        {"dns-record Host_1 name", "error: usage: dns-record H NAME IP\n"},
        {"dns-record Router_3 name 1.2.3.4", "error: no host named Router_3\n"},
        {"dns-record Host_1 name 1.2.3.4", "error: DNS server service is not running on this machine\n"},
        {"page Host_1 /x", "error: usage: page H PATH TEXT\n"},
        {"page Router_3 /x a b", "error: no host named Router_3\n"},
        {"page Host_1 /x a b", "error: HTTP server service is not running on this machine\n"},
        {"console Switch_2", "error: Switch_2 has no console\n"},
        {"console Nobody", "error: no element named Nobody\n"},
        {"console", "error: usage: console D\n"},
        {"sniffer Host_1 Nobody count", "error: no such elements\n"},
        {"sniffer Host_1 Switch_2 count", "error: no cable between Host_1 and Switch_2\n"},
        {"sniffer Host_1 Switch_2", "error: usage: sniffer A B start|stop|count|show [I]|save FILE\n"},
        {"capture Host_1 Switch_2 stop", "error: no cable between Host_1 and Switch_2\n"},
        {"capture Host_1", "error: usage: capture A B FILE|stop, capture all FILE|stop\n"},
        {"delete Host_1 Nobody", "error: no element named Nobody\n"},
        {"delete Nobody", "error: no element named Nobody\n"},
        {"move Nobody 1 2", "error: no element named Nobody\n"},
        {"move Host_1 1", "error: usage: move D X Y\n"},
        {"save", "error: usage: save FILE\n"},
        {"open a b", "error: usage: open FILE\n"},
        {"save \"\"", "error: FILE must not be empty\n"},
        {"open \"\"", "error: FILE must not be empty\n"},
        {"open /nonexistent/file.ntw", "error: cannot open \"/nonexistent/file.ntw\": No such file or directory\n"},
        {"screen", "error: no console selected: use console D\n"},
        {"type x", "error: no console selected: use console D\n"},
        {"add \"host", "error: a quote is not closed\n"},
        {"step-hide FOO", "error: usage: step-hide [ARP|ICMP|RIP|STP|DHCP|DNS|TCP|UDP|IP|ETH ...]\n"},
        {"step 0", "error: N must be a whole number from 1 to 1000000\n"},
        {"step 1 2", "error: usage: step [--why] [N]\n"},
        {"idle x", "error: SECONDS must be a number from 0 to 315576000\n"},
        {"web Router_3", "error: no host named Router_3\n"},
        {"web", "error: usage: web H [ADDRESS]\n"},
        {"connect Hub_4 Switch_2", "Hub_4:0 Switch_2:0\n"},
        {"wait 2", ""},
        {"sniffer Hub_4 Switch_2 stop", "error: not capturing\n"},
        {"sniffer Hub_4 Switch_2 start", ""},
        {"sniffer Hub_4 Switch_2 start", "error: already capturing\n"},
        {"sniffer Hub_4 Switch_2 bogus", "error: usage: sniffer A B start|stop|count|show [I]|save FILE\n"},
        {"sniffer Hub_4 Switch_2 count 0", "error: I must be a whole number from 1 to 2147483647\n"},
        {"sniffer Hub_4 Switch_2 show 0", "error: I must be a whole number from 1 to 2147483647\n"},
        {"sniffer Hub_4 Switch_2 save", "error: usage: sniffer A B save FILE\n"},
        {"wait 5", ""},
        {"sniffer Hub_4 Switch_2 count", "0\n"},
        {"sniffer Hub_4 Switch_2 show", ""},
        {"sniffer Hub_4 Switch_2 show 2", "error: no frame 2: the sniffer holds 0\n"},
        {"sniffer Hub_4 Switch_2 stop", ""},
        {"sniffer Hub_4 Switch_2 stop", "error: not capturing\n"},
        {"\"wait\" 1", ""},
        {"mac Switch_2 02:00:00:00:00:77", "error: Bad format of MAC address\n"},
        {"rename Switch_2 Host_1", "error: A device named Host_1 exists already\n"},
        {"rename Switch_2 Sw", ""},
        {"interface Router_3 new 10.0.0.1 255.0.0.0", ""},
        {"interface Router_3 0 new 10.0.0.2 255.0.0.0", "error: Bad format of MAC address\n"},
        {"route Router_3 20.0.0.0 255.0.0.0 10.0.0.9 0", ""},
        {"no-route Router_3 20.0.0.0 255.0.0.0 10.0.0.9 0", ""},
        {"no-route Router_3 20.0.0.0 255.0.0.0 10.0.0.9 0", "error: Router_3 has no such route\n"},
        {"no-interface Router_3", ""},
        {"key nothing", "error: no console selected: use console D\n"},
        {"pause", ""},
        {"resume", ""},
        {"speed fast", "error: N must be a number from 0.001 to 1000000, or max\n"},
        {"drops", "error: usage: drops D\n"},
        {"drops Nobody", "error: no element named Nobody\n"},
        {"drops Hub_4", ""},
    };
    for (const auto& row : rows) {
        // failures() keeps a running total for the interpreter, so a row is judged by how much it
        // adds.
        const int before = cli.failures();
        cli.execute(row.line);
        const std::string output = out.str();
        // Emptied after the copy is taken, otherwise the next row would be compared with this
        // row's text as well.
        out.str("");
        // A mismatch does not stop the loop, so the line is added to the message to tell the rows
        // apart. As later rows rely on earlier ones, the first one reported is the one to look at.
        EXPECT_EQ(output, row.output) << row.line;
        // Ties the counter to the text: rfind with position 0 matches only at the start, so a line
        // that prints "error: " first must add exactly one failure and any other line none.
        EXPECT_EQ(cli.failures() - before, output.rfind("error: ", 0) == 0 ? 1 : 0) << row.line;
    }
}

// Copies of two hosts and their switch are a network of their own: new
// names and MACs, the addresses kept, the cables among them copied, so the
// copies answer each other; the originals are untouched.
TEST_F(CliCommandsTest, PastedDevicesAreDevicesOfTheirOwn)
{
    // Numbers run on across all kinds of device, so the originals are 1 to 3 and the pasted ones 4
    // to 6. That also shows that the two failed pastes create nothing: had "paste x 0" made a
    // device, the next paste could not begin with Host_4.
    const struct {
        const char* line;
        // An empty prefix matches any output, so for those rows only the failure count below
        // decides.
        const char* output;  // a prefix of what the line prints
    } rows[] = {
        {"paste", "error: nothing copied: copy D [D ...] first\n"},
        {"add host", "Host_1\n"},
        {"add host", "Host_2\n"},
        {"add switch", "Switch_3\n"},
        {"host Host_1 - - 10.0.0.1 255.0.0.0 0.0.0.0 0", ""},
        {"host Host_2 - - 10.0.0.2 255.0.0.0 0.0.0.0 0", ""},
        {"connect Host_1 Switch_3", "Host_1:0 Switch_3:0\n"},
        {"connect Host_2 Switch_3", "Host_2:0 Switch_3:1\n"},
        {"copy Host_1 Nobody", "error: no element named Nobody\n"},
        {"copy Host_1 Host_2 Switch_3", ""},
        {"paste x 0", "error: DX must be a whole number"},
        {"paste", "Host_4\nHost_5\nSwitch_6\n"},
        {"console Host_4", ""},
        {"enter ping 10.0.0.2", ""},
        {"idle", ""},
        {"expect Odpoved od 10.0.0.2", ""},
    };
    for (const auto& row : rows) {
        const int before = cli.failures();
        cli.execute(row.line);
        const std::string output = out.str();
        out.str("");
        // substr cuts the output to the length of the expected prefix; output shorter than that is
        // left as it is and so compares unequal.
        EXPECT_EQ(output.substr(0, std::string(row.output).size()), row.output) << row.line;
        EXPECT_EQ(cli.failures() - before, std::string(row.output).rfind("error: ", 0) == 0 ? 1 : 0) << row.line;
    }
    // Host_1 was the first device copied and Host_4 the first name pasted, so these two are a copy
    // and its source.
    const CWSElement* copy = cli.application().document().findByName("Host_4");
    const CWSElement* original = cli.application().document().findByName("Host_1");
    // Has to be an ASSERT, since the lines below read through both pointers.
    ASSERT_TRUE(copy && original);
    // A shared MAC would make the copy the same station as its source, while the IP may repeat
    // because the copies form a separate network.
    EXPECT_NE(copy->data.mac, original->data.mac);
    EXPECT_EQ(copy->data.ip, original->data.ip);
    int cablesOfCopies = 0;
    // Both ends must be numbered 4 or higher, so the cables 1-3 and 2-3 of the originals are left
    // out, and a cable from a copy to an original would be too. That leaves 4-6 and 5-6, each
    // adding 1 through the bool.
    for (const auto& c : cli.application().document().connections)
        cablesOfCopies += c->firstNumber >= 4 && c->secondNumber >= 4;
    EXPECT_EQ(cablesOfCopies, 2);
}

// Where the packets of a lab went: the three echoes of a ping to an address
// nobody has end in the host's ARP waits, and the switch filters nothing.
TEST_F(CliCommandsTest, DropsCountWhatEachDeviceDiscarded)
{
    // The path is joined to "open " by the compiler, so KELVARAN_SOURCE_DIR has to be a string
    // literal. The closing "idle" matters: the drops are counted when the ARP waits run out, so
    // reading them right after the ping would be too early.
    const char* lines[] = {"open " KELVARAN_SOURCE_DIR "/examples/lan.ntw", "console Host_1", "enter ping 192.168.1.99",
                           "idle"};
    for (const char* line : lines)
        cli.execute(line);
    // Drops what the four lines printed, so that the comparison below sees the answer of "drops"
    // alone.
    out.str("");
    cli.execute("drops Host_1");
    EXPECT_EQ(out.str(), "arp-timeout 3\n");  // one per echo
    out.str("");
    cli.execute("drops Switch_3");
    // A device that discarded nothing prints no line at all, not a zero. An unknown name would
    // print an error, so empty output also shows that Switch_3 exists in the lab.
    EXPECT_EQ(out.str(), "");
    // Covers the setup lines too, whose output was thrown away unread: a lab that failed to open
    // would show here.
    EXPECT_EQ(cli.failures(), 0);
}

}  // namespace
