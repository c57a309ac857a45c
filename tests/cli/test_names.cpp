// Names, addresses and servers through the command interpreter: fetching by
// address, several names for one address, servers stopped and started.
#include <unistd.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/c_cli.h"
#include "kernel/pacer.h"

namespace {

class CliNames : public ::testing::Test {
protected:
    CliNames() { pacer().setSpeed(Pacer::MAX_SPEED); }
    ~CliNames() override { pacer().setSpeed(Pacer::REAL_TIME); }
    std::string run(std::initializer_list<std::string> lines)
    {
        for (const std::string& l : lines)
            cli.execute(l);
        std::string s = out.str();
        out.str("");
        return s;
    }
    // Server (192.168.1.5) and Client on a switch. The server gives leases
    // from 192.168.1.60 with itself as DNS server, knows a second name for
    // its own address and holds a second page.
    void buildLab(int clientFlags)
    {
        run({"add host", "add host", "add switch", "connect Host_1 Switch_3", "connect Host_2 Switch_3",
             "host Host_1 Server - 192.168.1.5 255.255.255.0 0.0.0.0 42",
             "dhcp Server 192.168.1.60 255.255.255.0 192.168.1.5 0.0.0.0", "page Server /lab.html The lab page",
             "host Host_2 Client - 192.168.1.2 255.255.255.0 0.0.0.0 " + std::to_string(clientFlags), "wait 1"});
    }
    std::ostringstream out;
    C_Cli cli{out, true};
};

constexpr const char* FOUND = "Finding server...\nServer found, connecting...\nOK\n";
const std::string LAB_PAGE = std::string(FOUND) + "The lab page\n";
const std::string DEFAULT_PAGE = std::string(FOUND) + "Welcome to the Kelvaran web server!\n";
const std::string NOT_RESOLVED = "Finding server...\nError resolving server name with DNS client.\n";

// A client with a DNS client but no DNS server address: names cannot be
// resolved, addresses need no resolving.
TEST_F(CliNames, AnAddressIsFetchedWithoutDns)
{
    buildLab(20);
    const struct {
        const char* address;
        std::string output;
    } rows[] = {
        {"192.168.1.5/lab.html", LAB_PAGE},
        {"http://192.168.1.5/lab.html", LAB_PAGE},
        {"HTTP://192.168.1.5/lab.html", LAB_PAGE},
        {"192.168.1.5", DEFAULT_PAGE},  // no path: the default page
        {"http://192.168.1.5", DEFAULT_PAGE},
        {"192.168.1.5/missing.html", "Finding server...\nServer found, connecting...\nFile on server not exist!\n"},
        {"www.kelvaran.sk/lab.html", NOT_RESOLVED},  // a name still needs DNS
        {"192.168.1.256/lab.html", NOT_RESOLVED},    // no address: taken as a name
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({std::string("web Client ") + row.address}), row.output) << row.address;
    EXPECT_EQ(cli.failures(), 0);
}

// The default record names the server's own address; more names for that
// address are added and resolved, a second record for a name is refused.
TEST_F(CliNames, OneServerAnswersToSeveralNames)
{
    buildLab(21);
    const struct {
        const char* line;
        const char* output;
    } rows[] = {
        {"dns-record Server mail.kelvaran.sk 192.168.1.5", ""},
        {"dns-record Server lab.kelvaran.sk 192.168.1.5", ""},
        {"dns-record Server www.kelvaran.sk 192.168.1.7", "error: The record exists already\n"},
        {"dns-record Server mail.kelvaran.sk 192.168.1.5", "error: The record exists already\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({row.line}), row.output) << row.line;
    for (const char* name : {"www.kelvaran.sk", "mail.kelvaran.sk", "lab.kelvaran.sk"})
        EXPECT_EQ(run({std::string("web Client ") + name + "/lab.html"}), LAB_PAGE) << name;
}

// Stopping a server and starting it again keeps its records, pages and
// pool; a host whose DHCP client stops keeps the DNS servers it was given.
TEST_F(CliNames, ServersStoppedAndStartedKeepTheirConfiguration)
{
    buildLab(21);
    run({"dns-record Server lab.kelvaran.sk 192.168.1.5"});
    EXPECT_EQ(run({"services Server 0", "web Client lab.kelvaran.sk/lab.html"}), NOT_RESOLVED);
    EXPECT_EQ(run({"services Server 42", "web Client lab.kelvaran.sk/lab.html"}), LAB_PAGE);
    // The pool goes on where it stood: the client had 192.168.1.60.
    run({"add host", "connect Host_4 Switch_3", "host Host_4 - - 192.168.1.4 255.255.255.0 0.0.0.0 1", "wait 1"});
    EXPECT_NE(run({"devices"}).find("4 host Host_4 0:192.168.1.61/"), std::string::npos);
    // One server at a time, and a client that stops its DHCP client.
    const struct {
        const char* server;
        const char* client;
    } rows[] = {
        {"services Server 10", "services Client 21"},  // the web server stops
        {"services Server 40", "services Client 20"},  // DHCP server and client stop
        {"services Server 42", "services Client 20"},
    };
    for (const auto& row : rows) {
        run({row.server, row.client, "services Server 42", "wait 1"});
        EXPECT_EQ(run({"web Client lab.kelvaran.sk/lab.html"}), LAB_PAGE) << row.server << ", " << row.client;
    }
    EXPECT_EQ(cli.failures(), 0);
}

// A stopped server's configuration is saved with the lab and comes back
// when the server is started in the opened lab.
TEST_F(CliNames, AStoppedServersConfigurationIsSaved)
{
    const std::string path = ::testing::TempDir() + "cli_names_" + std::to_string(getpid()) + ".ntw";
    buildLab(21);
    run({"dns-record Server lab.kelvaran.sk 192.168.1.5", "services Server 0", "save " + path, "open " + path, "wait 1",
         "services Server 42", "console Client", "enter ipconfig /renew", "wait 1"});
    EXPECT_EQ(run({"web Client lab.kelvaran.sk/lab.html"}), LAB_PAGE);
    EXPECT_EQ(cli.failures(), 0);
    std::remove(path.c_str());
}

}  // namespace
