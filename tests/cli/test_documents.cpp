// Documents across processes: what one run of kelvaran-cli saves, a fresh
// run opens and uses.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// Gives each test a directory of its own, in which run() starts the interpreter as a separate
// process. Nothing passes from one run to the next except the files left there, so whatever the
// second run knows was read from the saved document.
class CliDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep apart tests that run at the same time in different
        // processes.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("kelvaran_clidoc_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the script in a new process in the test's directory; the output,
    // with the exit status in `status`.
    std::string run(const std::string& script, int& status)
    {
        const std::string name = "script" + std::to_string(++scripts) + ".cli";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the new process reads it.
        std::ofstream(dir / name) << script;
        // The cd makes a plain "lab.ntw" land in the test's directory, where the next run finds it
        // and TearDown removes it. Error output is merged in, so a failed assertion prints it too.
        const std::string command =
            "cd '" + dir.string() + "' && '" KELVARAN_CLI_PATH "' --speed max --script " + name + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        if (!pipe)
            return out;
        char buffer[4096];
        // Reads until the pipe ends, before pclose waits for the process; a child blocked on a
        // full pipe would never exit.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        const int raw = ::pclose(pipe);
        // A process ended by a signal has no exit status and becomes -1, which the tests'
        // comparison with 0 rejects.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return out;
    }

    std::filesystem::path dir;
    int scripts = 0;
};

TEST_F(CliDocuments, ServicesAndRouterConfigurationComeBackInAFreshProcess)
{
    int status = -1;
    const std::string saved = run(R"(add host
add host
add router
add switch
add host
host Host_5 Shop - 192.168.1.8 255.255.255.0 192.168.1.100 32
connect Shop Switch_4
host Host_1 Server - 192.168.1.5 255.255.255.0 192.168.1.100 42
dhcp Server 192.168.1.60 255.255.255.0 192.168.1.5 192.168.1.100
host Host_2 Client - 192.168.1.2 255.255.255.0 192.168.1.100 21
dns-record Server shop.kelvaran.sk 192.168.1.8
page Shop /shop.html Open all day
interface Router_3 new 192.168.1.100 255.255.255.0
interface Router_3 new 10.0.0.1 255.0.0.0
connect Server Switch_4
connect Client Switch_4
connect Router_3:0 Switch_4
console Router_3
enter enable
enter configure terminal
enter hostname Edge
enter interface ethernet 0
enter no shutdown
enter exit
enter ip route 172.16.0.0 255.255.0.0 ethernet 1 5
enter router rip
enter network 192.168.1.0
key ctrl-z
save lab.ntw
)",
                                  status);
    ASSERT_EQ(status, 0) << saved;

    // No service is switched on and nothing is configured here.
    const std::string opened = run(R"(open lab.ntw
wait 5
console Client
enter ipconfig
expect 192.168.1.60
web Client
web Client shop.kelvaran.sk/shop.html
console Router_3
enter enable
expect Edge#
enter show ip route
expect C  192.168.1.0	 /24 is directly connected, ethernet0
enter show ip protocols
expect Routing for networks
expect 	192.168.1.0
enter show running-config
expect ip route 172.16.0.0 255.255.0.0 ethernet 1 5
enter show interfaces
expect Ethernet0 is up, line protocol is up
expect Ethernet1 is administratively down, line protocol is down
console Server
enter ping 192.168.1.100
idle
expect Odpoved od 192.168.1.100
)",
                                   status);
    EXPECT_EQ(status, 0) << opened;
    // This text is in neither script, so it can only come from the page fetched by "web Client".
    EXPECT_NE(opened.find("Welcome to the Kelvaran web server!"), std::string::npos) << opened;
    // The newlines on both sides require the page text as a whole line of its own.
    EXPECT_NE(opened.find("\nOpen all day\n"), std::string::npos) << opened;
}

// The saved document holds devices 1 to 3 and the second run adds 4 to 7. If the choice of MACs
// started afresh after "open", the new devices could be given those already in the file.
TEST_F(CliDocuments, DevicesAddedAfterOpeningNeverRepeatAMac)
{
    int status = -1;
    const std::string saved = run(R"(add router
interface Router_1 new 10.0.0.1 255.0.0.0
interface Router_1 new 10.1.0.1 255.255.0.0
add host
add switch
save lab.ntw
)",
                                  status);
    ASSERT_EQ(status, 0) << saved;
    const std::string opened = run(R"(open lab.ntw
add host
add switch
add router
interface Router_6 new 10.2.0.1 255.255.0.0
interface Router_6 new 10.3.0.1 255.255.0.0
add hub
devices
)",
                                   status);
    ASSERT_EQ(status, 0) << opened;
    // A multiset keeps repeats, which a set would merge and so hide.
    std::multiset<std::string> macs;
    // Matches MACs written as 12 lowercase hex digits without separators. The total of 9 checked
    // below, 4 from two routers, 2 hosts, 2 switches and 1 hub, also guards against other text
    // matching.
    const std::regex mac("[0-9a-f]{12}");
    for (auto it = std::sregex_iterator(opened.begin(), opened.end(), mac); it != std::sregex_iterator(); ++it)
        macs.insert(it->str());
    // Two router interfaces each, a host, a switch and a hub.
    ASSERT_EQ(macs.size(), 9u) << opened;
    for (const std::string& m : macs)
        EXPECT_EQ(macs.count(m), 1u) << m << " repeats in\n" << opened;
}

}  // namespace
