// kelvaran-cli in a pseudo-terminal: the prompt, a console session and the
// way back.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace {

class Terminal {
public:
    Terminal()
    {
        pid = forkpty(&fd, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execl(KELVARAN_CLI_PATH, "kelvaran-cli", "--speed", "20", nullptr);
            _exit(127);
        }
    }
    ~Terminal()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0)
            close(fd);
    }
    void send(const std::string& keys) { ASSERT_EQ(write(fd, keys.data(), keys.size()), ssize_t(keys.size())); }
    // Reads until the screen so far contains `text`, or the time runs out.
    bool waitFor(const std::string& text, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (screen.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char buf[4096];
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0)
                    return false;
                screen.append(buf, std::size_t(n));
            }
        }
        return true;
    }
    // The exit status; -1 when the program has not ended within `limit`
    // (the destructor then kills it). Output is read meanwhile, so that the
    // program never waits for room on the terminal.
    int exitStatus(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        for (;;) {
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid)
                break;
            if (ended < 0 || std::chrono::steady_clock::now() > end)
                return -1;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char buf[4096];
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0)
                    screen.append(buf, std::size_t(n));
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int fd = -1;
    pid_t pid = -1;
    std::string screen;
};

TEST(InteractiveCliTest, PromptConsoleSessionAndBack)
{
    Terminal t;
    ASSERT_GT(t.pid, 0);
    ASSERT_TRUE(t.waitFor("kelvaran> "));
    t.send("add host\r");
    ASSERT_TRUE(t.waitFor("Host_1"));
    t.send("console Host_1\r");
    ASSERT_TRUE(t.waitFor("C:\\>"));
    t.send("ipconfig\r");
    ASSERT_TRUE(t.waitFor("Media state . . . . . . :Media disconnected"));
    t.send("\x1d");  // Ctrl+]
    t.screen.clear();
    ASSERT_TRUE(t.waitFor("kelvaran> "));
    t.send("quit\r");
    EXPECT_EQ(t.exitStatus(), 0);
}

// Ctrl+C at the prompt, also the moment it appears, or during a long wait
// (5000 s of wall time at this speed) ends the program cleanly. The bound
// leaves a loaded machine its time and still fails a missed Ctrl+C at once.
TEST(InteractiveCliTest, CtrlCEndsTheProgramWithStatus130)
{
    for (const char* before : {"", "wait 100000\r"}) {
        Terminal t;
        ASSERT_GT(t.pid, 0);
        ASSERT_TRUE(t.waitFor("kelvaran> "));
        t.send(before);
        if (*before)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        t.send("\x03");
        EXPECT_EQ(t.exitStatus(std::chrono::seconds(20)), 130) << before;
    }
}

// Output and exit status of a run, standard input from `input`.
std::pair<std::string, int> runCli(const std::string& arguments, const std::string& input)
{
    const std::string command = "printf '" + input + "' | '" KELVARAN_CLI_PATH "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(PipedCliTest, AFailedCommandMakesTheStatusOneAsInAScript)
{
    const struct {
        const char* arguments;
        const char* input;
        int status;
    } rows[] = {
        {"--speed max", "add host\\nquit\\n", 0},
        {"--speed max", "frobnicate\\nadd host\\n", 1},
        {"--speed max --script -", "frobnicate\\n", 1},
        {"--speed max --script -", "pause\\nwait 1\\n", 1},  // held back, never resumed
        {"--speed max --script -", "pause\\nwait 1\\nresume\\n", 0},
        {"--speed 0", "", 2},
        {"--speed nan", "", 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(runCli(row.arguments, row.input).second, row.status) << row.arguments << " < " << row.input;
}

TEST(PipedCliTest, HelpListsEveryCommandOnStandardOutput)
{
    const auto [text, status] = runCli("--help 2>/dev/null", "");
    EXPECT_EQ(status, 0);
    const auto [fromCommand, commandStatus] = runCli("--speed max", "help\\n");
    EXPECT_EQ(fromCommand, text);
    for (const char* name :
         {"add", "connect", "new", "open", "save", "wait", "idle", "pause", "resume", "help", "quit"})
        EXPECT_NE(text.find("\n  " + std::string(name) + " "), std::string::npos) << name;
}

}  // namespace
