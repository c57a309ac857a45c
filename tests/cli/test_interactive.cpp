// kelvaran-cli in a pseudo-terminal: the prompt, a console session and the
// way back.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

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
    int exitStatus()
    {
        int status = 0;
        waitpid(pid, &status, 0);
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

}  // namespace
