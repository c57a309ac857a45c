// kelvaran-cli within its memory: a broadcast storm stays bounded, the
// memory limit pauses the clock, and a document too large for the limit is
// refused before its devices are made. Each case runs the program as a
// child and reads its peak resident set from the kernel.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "document/ckelvarandoc.h"
#include "document/documentfile.h"

namespace fs = std::filesystem;

namespace {

#ifdef KELVARAN_ASAN
// The sanitizer's shadow memory and quarantine make the resident set no
// measure of the program's own, and the runs far slower: the bounds are not
// checked and the runs are shorter.
constexpr bool RSS_MEASURED = false;
const std::string STORM_WAIT = "0.0001";
const std::string PING_HOURS_SECONDS = "14400";
#else
constexpr bool RSS_MEASURED = true;
const std::string STORM_WAIT = "0.003";
const std::string PING_HOURS_SECONDS = "1382400";  // 384 hours
#endif

struct ChildRun {
    std::string output;
    int status = -1;
    long peakMb = 0;
};

// Runs kelvaran-cli on the script in `dir`; its output (stdout and stderr)
// and its peak resident set.
ChildRun runCli(const fs::path& dir, const std::string& script)
{
    const fs::path scriptFile = dir / "script.kvs";
    std::ofstream(scriptFile) << script;
    const fs::path outFile = dir / "out.txt";
    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl(KELVARAN_CLI_PATH, KELVARAN_CLI_PATH, "--speed", "max", "--script", scriptFile.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    rusage usage{};
    ::wait4(pid, &run.status, 0, &usage);
    run.peakMb = usage.ru_maxrss / 1024;
    std::ifstream in(outFile);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

class CliResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("kelvaran-resources-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// A plain switch with two cables to one hub, a host on the hub, one ARP
// request: every frame comes back, the host reads one per 50 ns.
const std::string STORM =
    "add switch\nadd hub\nadd host\nconnect Switch_1 Hub_2\nconnect Switch_1 Hub_2\n"
    "connect Host_3 Hub_2\nhost Host_3 - - 10.0.0.1 255.0.0.0 0.0.0.0 0\n"
    "console Host_3\nenter ping 10.0.0.2\n";

// Unbounded, this storm grew by more than 100 MB per simulated millisecond.
TEST_F(CliResources, ABroadcastStormStaysBoundedAndEndsWithTheLoopingCable)
{
    const ChildRun run = runCli(dir, STORM +
                                         "wait 0.003\nexpect-log Host_3 neodpovedam na ARP request\n"
                                         "delete Switch_1 Hub_2\nwait 0.001\nlog\nmemory\nwait 0.001\nlog\n");
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
    if (RSS_MEASURED) {
        EXPECT_LT(run.peakMb, 200);
    }
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output.substr(0, 2000);
    // The storm went on until the cable went, and not after it.
    const std::size_t marker = run.output.rfind("memory: ");
    ASSERT_NE(marker, std::string::npos);
    EXPECT_NE(run.output.rfind("Hub_2 Send Broadcast", marker), std::string::npos);
    EXPECT_EQ(run.output.find("Send Broadcast", marker), std::string::npos) << run.output.substr(marker, 2000);
}

TEST_F(CliResources, PastTheMemoryLimitTheClockPausesAndTheLabCanBeSaved)
{
    const ChildRun run = runCli(dir, STORM +
                                         "wait 0.0001\nmemory 1\nwait 0.01\nexpect-log Simulacia pozastavena: pamat "
                                         "programu\ndelete Switch_1\nsave kept.ntw\nwait 1\n");
    if (RSS_MEASURED) {
        EXPECT_LT(run.peakMb, 200);
    }
    EXPECT_TRUE(std::regex_search(run.output,
                                  std::regex("error: the clock is paused: the program uses [0-9]+ MB of memory, more "
                                             "than its limit of 1 MB; delete devices or save the document\n")))
        << run.output;
    EXPECT_NE(run.output.find("error: the clock is still paused: 1 command held back"), std::string::npos)
        << run.output;
    // The log line is there; the delete and the save went through.
    EXPECT_EQ(run.output.find("error: expected"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(dir / "kept.ntw"));
    CKelvaranDoc kept;
    ASSERT_EQ(loadDocument((dir / "kept.ntw").string(), kept), "");
    EXPECT_EQ(kept.findByName("Switch_1"), nullptr);
    EXPECT_NE(kept.findByName("Hub_2"), nullptr);
}

TEST_F(CliResources, ADocumentThatWouldNotFitIsRefusedBeforeItIsBuilt)
{
    constexpr int HUBS = 20000;
    CKelvaranDoc big;
    for (int i = 0; i < HUBS; ++i) {
        CWSElement& e = big.addElement(KIND_HUB, 40 * (i % 100), 40 * (i / 100));
        e.data.name = "Hub_" + std::to_string(e.number);
        char mac[16];
        std::snprintf(mac, sizeof mac, "02%010x", unsigned(e.number));
        e.data.mac = mac;
    }
    ASSERT_EQ(saveDocument(big, (dir / "big.ntw").string()), "");
    const ChildRun refused = runCli(dir, "memory 100\nopen big.ntw\ndevices\n");
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(refused.output, m,
                          std::regex("error: cannot open \"(?:[^\"]*/)?big.ntw\": 20000 elements need about ([0-9]+) MB\n")))
        << refused.output;
    // Tens of kilobytes per hub were asked for before, a dozen now.
    EXPECT_GT(std::stoi(m[1]), 100);
    EXPECT_LT(std::stoi(m[1]), 400);
    if (RSS_MEASURED) {
        EXPECT_LT(refused.peakMb, 100);
    }
    EXPECT_EQ(refused.output.find("Hub_1"), std::string::npos) << "the empty topology stays";
    // Under a limit it fits, it opens.
    const ChildRun opened = runCli(dir, "memory 2048\nopen big.ntw\nwait 0.1\nmemory\n");
    EXPECT_EQ(opened.output.find("error"), std::string::npos) << opened.output.substr(0, 500);
    if (RSS_MEASURED) {
        EXPECT_LT(opened.peakMb, std::stoi(m[1]) + 100);
    }
}

// 384 simulated hours of ping -t once gave 50 MB of console text.
TEST_F(CliResources, AConsoleKeepsItsNewestLines)
{
    const ChildRun run =
        runCli(dir,
               "add host\nadd host\nconnect Host_1 Host_2\nhost Host_1 - - 10.0.0.1 255.0.0.0 0.0.0.0 0\n"
               "host Host_2 - - 10.0.0.2 255.0.0.0 0.0.0.0 0\nconsole Host_1\nenter ping 10.0.0.2 -t\n"
               "wait " + PING_HOURS_SECONDS + "\nscreen\n");
    ASSERT_EQ(run.status, 0);
    const std::size_t screen = run.output.find("Odpoved od");
    ASSERT_NE(screen, std::string::npos) << run.output.substr(0, 500);
    const long lines = std::count(run.output.begin() + std::ptrdiff_t(screen), run.output.end(), '\n');
    EXPECT_GE(lines, 10000);
    EXPECT_LE(lines, 11001);
    EXPECT_TRUE(run.output.ends_with("Odpoved od 10.0.0.2: cas 0.9 ms \n"))
        << run.output.substr(run.output.size() - 200);
    if (RSS_MEASURED) {
        EXPECT_LT(run.peakMb, 100);
    }
}

}  // namespace
