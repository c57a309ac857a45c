// kelvaran-cli: the whole simulator without windows, in a terminal or
// driven by a script.
//
//   kelvaran-cli [--speed N|max] [--script FILE|-] [--log FILE|-] [--init FILE] [FILE.ntw]
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "cli/c_cli.h"
#include "global/pacer.h"

namespace {
int usage()
{
    std::cerr << "usage: kelvaran-cli [--speed N|max] [--script FILE|-] [--log FILE|-] [--init FILE] [FILE.ntw]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string script, logTarget, document, init, speed = "1";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--speed" || a == "--script" || a == "--log" || a == "--init") && i + 1 < argc) {
            (a == "--speed" ? speed : a == "--script" ? script : a == "--log" ? logTarget : init) = argv[++i];
        } else if (!a.empty() && a[0] != '-' && document.empty()) {
            document = a;
        } else {
            return usage();
        }
    }
    double factor = Pacer::MAX_SPEED;
    if (speed != "max") {
        char* end = nullptr;
        factor = std::strtod(speed.c_str(), &end);
        if (!end || *end || !(factor > 0) || !std::isfinite(factor))
            return usage();
    }
    pacer().setSpeed(factor);
    // Ctrl+C ends the program; the kernel keeps an ignored interrupt ignored.
    std::signal(SIGINT, SIG_DFL);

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
        cli.execute("open " + document);
    if (!init.empty()) {
        // Commands to set a scene before the prompt (make run's topology).
        std::ifstream initFile(init);
        if (!initFile) {
            std::cerr << "error: cannot read " << init << '\n';
            return 2;
        }
        for (std::string line; std::getline(initFile, line);)
            cli.execute(line);
    }
    const bool interactive = !scripted && ::isatty(STDIN_FILENO);
    std::string line;
    for (;;) {
        if (interactive)
            std::cout << "kelvaran> " << std::flush;
        if (!std::getline(*in, line))
            break;
        const bool ok = cli.execute(line);
        if (cli.quitRequested())
            break;
        if (interactive && ok && line.rfind("console", 0) == 0 && cli.consoleSelected())
            cli.attachTerminal();
    }
    cli.streamLog(nullptr);
    return scripted && cli.failures() ? 1 : 0;
}
