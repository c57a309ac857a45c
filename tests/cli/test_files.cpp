// What reaches a file through kelvaran-cli: a recording's file is never
// replaced or shared, whatever name it is given; a read-only document stays;
// a save clears what an interrupted save left; a file-size limit is an
// ordinary error. Real files in a temporary folder.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "capture/c_pcapng.h"
#include "capture/pcapngreader.h"
#include "cli/c_cli.h"
#include "kernel/pacer.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes in binary mode, so two results can be compared exactly. A file that cannot be
// opened gives an empty string, as the iterator is at its end from the start.
std::string contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Drives a command interpreter inside the test process and gives each test a folder of its own. A
// test types lines through run() and compares the text that comes back, then looks at the folder
// to see what reached the disk.
class CliFiles : public ::testing::Test {
protected:
    CliFiles()
    {
        pacer().setSpeed(Pacer::MAX_SPEED);
        // The process id keeps test programs running side by side apart, the test name keeps the
        // tests of one process apart.
        dir = fs::temp_directory_path() / ("kelvaran-files-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // The body runs before the members are destroyed, so cli still exists while its folder goes.
    // The speed belongs to what pacer() returns, not to cli, and has to be put back for the tests
    // that follow.
    ~CliFiles() override
    {
        pacer().setSpeed(Pacer::REAL_TIME);
        // Removing entries needs write and search rights on the folder, not on the files in it; a
        // read-only document inside needs no such step.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // Runs the lines in order, going on after one that fails, and returns everything they printed,
    // errors included.
    std::string run(std::initializer_list<std::string> lines)
    {
        for (const std::string& l : lines)
            cli.execute(l);
        std::string s = out.str();
        // Emptied so that the next call returns its own output alone.
        out.str("");
        return s;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Two hosts on one cable, pinging.
    void lab()
    {
        run({"add host", "add host", "connect Host_1 Host_2", "host Host_1 - - 10.0.0.1 255.0.0.0 0.0.0.0 0",
             "host Host_2 - - 10.0.0.2 255.0.0.0 0.0.0.0 0"});
    }
    // Needs lab() first, for Host_1 and for the address that answers. Host_1's console stays
    // selected afterwards.
    void ping() { run({"console Host_1", "enter ping 10.0.0.2", "idle"}); }

    fs::path dir;
    std::ostringstream out;
    // Has to be declared after out: members are built in the order of declaration, and cli is
    // handed out when it is built.
    C_Cli cli{out, true};
};

TEST_F(CliFiles, ARecordedFileIsNeitherSavedOverNorRecordedTwiceUnderAnyName)
{
    lab();
    const std::string rec = path("rec.pcapng");
    // Made before the recording exists, so the link points at nothing until the capture creates
    // its target.
    fs::create_symlink(rec, dir / "link.pcapng");
    ASSERT_EQ(run({"capture Host_1 Host_2 " + rec}), "");
    ping();
    // One file under four names: as recorded, through ".", through the link, and up and down again
    // through "..". A comparison of the strings would recognise just the first.
    const std::string spellings[] = {rec, (dir / "." / "rec.pcapng").string(), path("link.pcapng"),
                                     (dir / ".." / dir.filename() / "rec.pcapng").string()};
    for (const std::string& name : spellings) {
        // Three commands that would write to the file: a save, a second recording and the
        // sniffer's own save. The errors repeat the name as typed, not the path it leads to.
        EXPECT_EQ(run({"save " + name}), "error: cannot write \"" + name + "\": the file is being recorded\n");
        EXPECT_EQ(run({"capture all " + name}), "error: " + name + " is being recorded already\n");
        EXPECT_EQ(run({"sniffer Host_1 Host_2 save " + name}), "error: " + name + " is being recorded already\n");
    }
    // A save that renames a new file into place would have turned the link into a plain file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.pcapng"));
    // Traffic after the refusals shows that the first recording still runs.
    ping();
    const std::string stopped = run({"capture Host_1 Host_2 stop"});
    const pcapng_test::File f = pcapng_test::read(rec);
    ASSERT_TRUE(f.ok);
    const std::size_t frames = f.of(pcapng::ENHANCED_PACKET).size();
    EXPECT_GT(frames, 8u);  // two pings of echoes both ways
    // The number announced must match the packet blocks parsed back from the file, so a frame lost
    // or counted twice shows up.
    EXPECT_EQ(stopped, std::to_string(frames) + " frames written to " + rec + "\n");
    // Another file may be recorded and saved beside it.
    EXPECT_EQ(run({"save " + path("lab.ntw"), "capture all " + path("all.pcapng"), "capture all stop"}).find("error"),
              std::string::npos);
    // Three refusals for each of four names make 12. The exact count also says that the setup, the
    // pings and the files beside it added no failure.
    EXPECT_EQ(cli.failures(), 3 * 4);
}

TEST_F(CliFiles, AReadOnlyDocumentIsNotReplaced)
{
    lab();
    const std::string doc = path("lab.ntw");
    ASSERT_EQ(run({"save " + doc}), "");
    const std::string before = contents(doc);
    // Replaces the whole mode, leaving nobody the right to write. The folder stays writable, so
    // renaming a new file over this one would still work if the document's own mode were not
    // respected.
    fs::permissions(doc, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Makes the lab differ from the stored document; otherwise a save that went through could
    // leave the same bytes and pass unnoticed.
    run({"add hub"});
    EXPECT_EQ(run({"save " + doc}), "error: cannot write \"" + doc + "\": Permission denied\n");
    EXPECT_EQ(contents(doc), before);
    EXPECT_EQ(fs::status(doc).permissions() & fs::perms::owner_write, fs::perms::none);
    // The capture gives the same answer.
    EXPECT_NE(run({"capture all " + doc}).find("Permission denied"), std::string::npos);
    // Compared again because opening a file for recording could have emptied it before the
    // refusal.
    EXPECT_EQ(contents(doc), before);
}

TEST_F(CliFiles, ASaveRemovesWhatAnInterruptedSaveOfTheDocumentLeft)
{
    lab();
    const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::ofstream(dir / ".lab.ntw.Ab3xY9");  // cut short right after it was made
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the save looks for leftovers.
    std::ofstream(dir / ".lab.ntw.q1W2e3", std::ios::binary).write(reinterpret_cast<const char*>(compound), 8);
    // "backup" has six characters like the endings of the two leftovers, so the shape of the name
    // cannot tell them apart. The content does: this file is neither empty nor begins with the
    // eight bytes above.
    std::ofstream(dir / ".lab.ntw.backup") << "the user's own notes";
    std::ofstream(dir / ".other.ntw.Zz9Zz9");
    ASSERT_EQ(run({"save " + path("lab.ntw")}), "");
    EXPECT_FALSE(fs::exists(dir / ".lab.ntw.Ab3xY9"));
    EXPECT_FALSE(fs::exists(dir / ".lab.ntw.q1W2e3"));
    EXPECT_TRUE(fs::exists(dir / ".lab.ntw.backup")) << "not what a save leaves";
    EXPECT_TRUE(fs::exists(dir / ".other.ntw.Zz9Zz9")) << "another document's";
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++entries;
    // The new lab.ntw and the two files that had to stay. A fourth entry would be a temporary of
    // this save.
    EXPECT_EQ(entries, 3);
}

// kelvaran-cli under a file-size limit; its output through a pipe (not a
// file the limit would stop), its exit status.
struct Limited {
    std::string output;
    // The raw wait status, to be read with WIFEXITED and WTERMSIG. It stays -1 if the pipe cannot
    // be made, which does not read as a normal exit.
    int status = -1;
};
// Forks a child that puts the limit on itself and then becomes kelvaran-cli, while the parent
// gathers its output and waits for it. The limit survives the exec but does not touch the test
// process, which still has files to write.
Limited runLimited(const fs::path& dir, const std::string& script, rlim_t bytes)
{
    std::ofstream(dir / "script.kvs") << script;
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    // On failure the child leaves with _exit, so it neither flushes buffers copied from the parent
    // nor runs the rest of the tests. 126 means the setup failed, 127 that the program could not
    // be started.
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        rlimit limit{bytes, bytes};
        if (::chdir(dir.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(126);
        ::execl(KELVARAN_CLI_PATH, KELVARAN_CLI_PATH, "--speed", "max", "--script", "script.kvs",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    Limited r;
    char buf[4096];
    // The end of the output is seen once no write end is open, which is why the parent closes its
    // copy first. Reading comes before waitpid: a child blocked on a full pipe would not finish.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        r.output.append(buf, std::size_t(n));
    ::close(fds[0]);
    ::waitpid(pid, &r.status, 0);
    return r;
}

// Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends a process by default. A normal exit with
// the text "File too large" means the write came back as an error instead.
TEST_F(CliFiles, AFileSizeLimitIsAnOrdinaryErrorOfTheSaveAndTheCapture)
{
    const std::string lab =
        "add host\nadd host\nconnect Host_1 Host_2\nhost Host_1 - - 10.0.0.1 255.0.0.0 0.0.0.0 0\n"
        "host Host_2 - - 10.0.0.2 255.0.0.0 0.0.0.0 0\n";
    const Limited save = runLimited(dir, lab + "save lab.ntw\nquit\n", 1024);
    ASSERT_TRUE(WIFEXITED(save.status)) << "ended by signal " << WTERMSIG(save.status) << ": " << save.output;
    EXPECT_NE(save.output.find("error: cannot write \"lab.ntw\": File too large\n"), std::string::npos) << save.output;
    EXPECT_FALSE(fs::exists(dir / "lab.ntw"));
    int left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++left;
    EXPECT_EQ(left, 1) << "only the script: no temporary stays";

    // The limit is a quarter of FLUSH_SIZE, so a flush of that size cannot fit whole and the
    // recording is cut in the middle of its writing. The script of the first run is overwritten.
    const Limited capture = runLimited(dir,
                                       lab +
                                           "capture all rec.pcapng\nconsole Host_1\nenter ping 10.0.0.2 -t\n"
                                           "wait 1500\ncapture all stop\nexpect-log File too large\nquit\n",
                                       C_PcapngFile::FLUSH_SIZE / 4);
    ASSERT_TRUE(WIFEXITED(capture.status)) << "ended by signal " << WTERMSIG(capture.status);
    // A failed expect-log would print this, so its absence means the log did mention the error.
    EXPECT_EQ(capture.output.find("error: expected"), std::string::npos) << capture.output.substr(0, 2000);
    // The file must still parse although its last write was cut short.
    const pcapng_test::File f = pcapng_test::read((dir / "rec.pcapng").string());
    ASSERT_TRUE(f.ok);
    // Counted from the file itself and then looked for in the program's message.
    const std::size_t held = f.of(pcapng::ENHANCED_PACKET).size();
    EXPECT_GT(held, 0u);
    // The stop (or the end the recording met first) tells what the file holds.
    const std::string told = "File too large; the file holds " + std::to_string(held) + " frames of ";
    const bool stoppedWithIt = capture.output.find("error: cannot write rec.pcapng: " + told) != std::string::npos;
    const bool endedBefore =
        capture.output.find("error: the recording has ended already (see the log)") != std::string::npos;
    EXPECT_TRUE(stoppedWithIt || endedBefore) << capture.output.substr(0, 2000);
}

}  // namespace

namespace {

TEST_F(CliFiles, SmallInputFaultsAreRefusedAndNoOtherFileIsWritten)
{
    lab();
    // Taken before the faulty lines, to show afterwards that none of them changed a device.
    const std::string devices = run({"devices"});
    // Built with a length, since a "\0" literal joined to a string would add nothing.
    const std::string nul(1, '\0');
    // Each line must print exactly its error. 4294967297 is 2^32 + 1, which 32 bits would hold as
    // 1. An unquoted tab splits the name in two and gives the usage error; in quotes it reaches
    // the check of the name itself.
    const struct {
        std::string line;
        std::string error;
    } rows[] = {
        {"host Host_1 - - 10.0.0.4294967297 255.0.0.0 0.0.0.0 0", "error: bad address\n"},
        {"host Host_1 - - 10.0.0.256 255.0.0.0 0.0.0.0 0", "error: bad address\n"},
        {"host Host_1 - - 10.0.0.+1 255.0.0.0 0.0.0.0 0", "error: bad address\n"},
        {"host Host_1 - - 10.0.0.0001 255.0.0.0 0.0.0.0 0", "error: bad address\n"},
        {"host Host_1 - - 10..0.1 255.0.0.0 0.0.0.0 0", "error: bad address\n"},
        {"rename Host_2 Bad" + nul + "Name", "error: The device name holds a control character\n"},
        {"rename Host_2 Bad\x1bName", "error: The device name holds a control character\n"},
        {"save " + path("a") + nul + "b.ntw", "error: cannot write: the file name holds a control character\n"},
        {"save " + path("a\tb.ntw"), "error: usage: save FILE\n"},
        {"save \"" + path("a\tb.ntw") + "\"", "error: cannot write: the file name holds a control character\n"},
        {"capture all " + path("c") + nul + "d.pcapng",
         "error: cannot open: the file name holds a control character\n"},
        {"sniffer Host_1 Host_2 save " + path("e") + nul + "f.pcapng",
         "error: cannot open: the file name holds a control character\n"},
        {"open " + path("a") + nul + "b.ntw", "error: cannot open: the file name holds a control character\n"},
        {"sniffer Host_1 Host_2 show 99999999", "error: no frame 99999999: the sniffer holds 0\n"},
        {"expect", "error: usage: expect TEXT\n"},
        {"expect ", "error: usage: expect TEXT\n"},
        {"expect-log", "error: usage: expect-log TEXT\n"},
        {"save /proc/x", "error: cannot write \"/proc/x\": the folder /proc takes no new files\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({row.line}), row.error) << row.line;
    // An octet of 2^32 + 2 once wrapped to 2, giving Host_1 the address of Host_2.
    EXPECT_EQ(run({"host Host_1 - - 10.0.0.4294967298 255.0.0.0 0.0.0.0 0", "devices"}),
              "error: bad address\n" + devices);
    // A name cut at its null byte would have left files such as "a", "c" or "e" here.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 0) << "no file under a cut name";
    // A frame the sniffer holds is shown; the next is not there.
    run({"sniffer Host_1 Host_2 start"});
    ping();
    const std::string count = run({"sniffer Host_1 Host_2 count"});
    // Takes the number at the start of the text and ignores what follows it.
    const int held = std::stoi(count);
    ASSERT_GT(held, 0);
    EXPECT_NE(run({"sniffer Host_1 Host_2 show " + std::to_string(held)}), "");
    // The count is itself the last valid number: with 8 frames held, 8 can be shown and 9 is
    // refused.
    EXPECT_EQ(run({"sniffer Host_1 Host_2 show " + std::to_string(held + 1)}),
              "error: no frame " + std::to_string(held + 1) + ": the sniffer holds " + std::to_string(held) + "\n");
}

// A new topology or another document ends a running recording with its log
// line, like every other end.
TEST_F(CliFiles, NewAndOpenEndARecordingWithItsLogLine)
{
    lab();
    ASSERT_EQ(run({"save " + path("lab.ntw")}), "");
    for (const std::string& change : {std::string("new"), "open " + path("lab.ntw")}) {
        // Each round opens the saved lab again, as "new" in the first round took the topology
        // away.
        ASSERT_EQ(run({"open " + path("lab.ntw")}), "");
        const std::string rec = path("r.pcapng");
        const std::string started = run({"wait 1", "capture all " + rec, "wait 1", "log"});
        ASSERT_EQ(started.find("error"), std::string::npos) << started;
        EXPECT_EQ(run({change}), "") << change;
        const std::string log = run({"log"});
        // The comparison stops before the number, so the frame count is left open.
        EXPECT_NE(log.find("Zaznam do suboru '" + rec + "' ukonceny, ramcov: "), std::string::npos)
            << change << ": " << log;
        // Read while cli is still alive, so the file must be complete once the change is made, not
        // when the interpreter is destroyed.
        EXPECT_TRUE(pcapng_test::read(rec).ok) << change;
    }
}

}  // namespace
