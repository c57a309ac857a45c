// kelvaran-cli: the whole simulator without windows, in a terminal or
// driven by a script.
//
//   kelvaran-cli [--speed N|max] [--script FILE|-] [--log FILE|-] [--init FILE] [FILE.ntw]
//
// Exit status: 0, or 1 when a command of a script or of piped input failed,
// 2 for bad arguments, 130 after Ctrl+C.
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "cli/c_cli.h"
#include "app/c_application.h"

namespace {
constexpr int EXIT_INTERRUPTED = 130;

int usage()
{
    std::cerr << "usage: kelvaran-cli [--speed N|max] [--script FILE|-] [--log FILE|-] [--init FILE] [FILE.ntw]\n"
                 "       kelvaran-cli --help\n";
    return 2;
}

extern "C" void onWake(int) {}

// Readable once Ctrl+C has been pressed: the prompt's wait for a line
// cannot miss it, however close before the wait it came.
int interruptedFd = -1;

// Ctrl+C ends the wait in progress and then the program, cleanly. SIGINT
// is blocked in every thread (so the kernel's own handler never runs) and
// taken by a thread of its own, which also ends a blocked read of piped
// input with a signal that restarts nothing.
void catchInterrupt()
{
    int pipeFds[2] = {-1, -1};
    if (::pipe(pipeFds) == 0)
        interruptedFd = pipeFds[0];
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    struct sigaction wake {};
    wake.sa_handler = onWake;
    sigemptyset(&wake.sa_mask);
    ::sigaction(SIGUSR1, &wake, nullptr);
    const pthread_t reader = ::pthread_self();
    std::thread([interrupt, reader, notify = pipeFds[1]] {
        for (int signal = 0;;)
            if (::sigwait(&interrupt, &signal) == 0) {
                C_Cli::interrupt();
                const char byte = 0;
                [[maybe_unused]] const ssize_t written = ::write(notify, &byte, 1);
                ::pthread_kill(reader, SIGUSR1);
            }
    }).detach();
}

// A line typed at the prompt, read a byte at a time so that nothing waits
// in a buffer the poll cannot see. False at the end of the input and after
// Ctrl+C.
bool readTypedLine(std::string& line)
{
    line.clear();
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptedFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds[1].revents != 0)
            return false;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return !line.empty();
        if (c == '\n')
            return true;
        line += c;
    }
}
}  // namespace

int main(int argc, char** argv)
{
    catchInterrupt();  // before any other thread exists
    std::string script, logTarget, document, init, speed = "1";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << cliHelpText();
            return 0;
        }
        if ((a == "--speed" || a == "--script" || a == "--log" || a == "--init") && i + 1 < argc) {
            (a == "--speed" ? speed : a == "--script" ? script : a == "--log" ? logTarget : init) = argv[++i];
        } else if (!a.empty() && a[0] != '-' && document.empty()) {
            document = a;
        } else {
            return usage();
        }
    }
    std::string speedError;
    const double factor = parseSpeed(speed, &speedError);
    if (factor == 0) {
        std::cerr << "error: --speed: " << speedError << '\n';
        return 2;
    }
    C_Application::setClockSpeed(factor);

    std::istream* in = &std::cin;
    std::ifstream scriptFile;
    const bool scripted = !script.empty();
    if (scripted && script != "-") {
        scriptFile.open(script);
        if (!scriptFile) {
            std::cerr << "error: cannot read " << script << '\n';
            return 2;
        }
        in = &scriptFile;
    }
    std::ofstream logFile;
    std::ostream* logStream = nullptr;
    if (logTarget == "-") {
        logStream = &std::cout;
    } else if (!logTarget.empty()) {
        logFile.open(logTarget, std::ios::app);
        if (!logFile) {
            std::cerr << "error: cannot write " << logTarget << '\n';
            return 2;
        }
        logStream = &logFile;
    }

    C_Cli cli(std::cout, scripted, logStream);
    if (!document.empty())
        cli.execute("open \"" + document + "\"");
    if (!init.empty()) {
        // Commands to set a scene before the prompt (make run's topology).
        std::ifstream initFile(init);
        if (!initFile) {
            std::cerr << "error: cannot read " << init << '\n';
            return 2;
        }
        for (std::string line; std::getline(initFile, line) && !C_Cli::interrupted();)
            cli.execute(line);
    }
    const bool interactive = !scripted && ::isatty(STDIN_FILENO);
    std::string line;
    while (!C_Cli::interrupted()) {
        if (interactive)
            std::cout << "kelvaran> " << std::flush;
        if (!(interactive ? readTypedLine(line) : bool(std::getline(*in, line))))
            break;
        const bool ok = cli.execute(line);
        if (cli.quitRequested())
            break;
        if (interactive && ok && line.rfind("console", 0) == 0 && cli.consoleSelected())
            cli.attachTerminal();
    }
    if (C_Cli::interrupted()) {
        if (interactive)
            std::cout << '\n';
        cli.streamLog(nullptr);
        return EXIT_INTERRUPTED;
    }
    cli.finish();
    cli.streamLog(nullptr);
    // A terminal user saw each error; a script or piped input reports them.
    return !interactive && cli.failures() ? 1 : 0;
}
