// kelvaran-cli: the whole simulator without windows, in a terminal or
// driven by a script.
//
//   kelvaran-cli [--speed N|max] [--lang sk|en] [--script FILE|-] [--log FILE|-] [--log-json FILE|-]
//                [--init FILE] [--report json|csv|tap FILE] [--] [FILE.ntw]
//   kelvaran-cli [--speed N|max] [--lang sk|en] [--report json|csv|tap FILE] --grade CHECKS FILE.ntw...
//
// Exit status: 0, or 1 when a command or a check of a script or of piped
// input failed, 2 for bad arguments, 130 after Ctrl+C.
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
#include <vector>

#include "app/c_application.h"
#include "base/language.h"
#include "cli/c_cli.h"
#include "cli/c_grade.h"

namespace {
constexpr int EXIT_INTERRUPTED = 130;

int usage(const std::string& problem)
{
    std::cerr << "kelvaran-cli: " << problem << '\n' << cliUsageText();
    return 2;
}

// What the command line asks for.
struct Arguments {
    std::string script, logTarget, jsonLogTarget, init, speed, reportFormat, reportFile, language;
    std::vector<std::string> files;  // the document, or the checks file and documents of --grade
    bool grade = false, help = false, version = false, languageGiven = false;
};

// Reads the options, as "--name VALUE" or "--name=VALUE"; "--" ends them.
// Empty on success, else the problem.
std::string parseArguments(int argc, char** argv, Arguments& a)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            a.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto flag = [&](bool& target) {
            target = true;
            return hasValue ? "option " + arg + " takes no value" : std::string();
        };
        auto take = [&](std::string& target) {
            if (!hasValue) {
                if (i + 1 >= argc)
                    return "option " + arg + " needs a value";
                value = argv[++i];
            }
            target = value;
            return std::string();
        };
        std::string problem;
        if (arg == "--help" || arg == "-h")
            problem = flag(a.help);
        else if (arg == "--version")
            problem = flag(a.version);
        else if (arg == "--grade")
            problem = flag(a.grade);
        else if (arg == "--speed")
            problem = take(a.speed);
        else if (arg == "--script")
            problem = take(a.script);
        else if (arg == "--lang") {
            problem = take(a.language);
            a.languageGiven = true;
        } else if (arg == "--log")
            problem = take(a.logTarget);
        else if (arg == "--log-json")
            problem = take(a.jsonLogTarget);
        else if (arg == "--init")
            problem = take(a.init);
        else if (arg == "--report") {
            // --report FORMAT FILE, or --report=FORMAT FILE
            problem = take(a.reportFormat);
            if (problem.empty() && ++i < argc)
                a.reportFile = argv[i];
            else if (problem.empty())
                problem = "option --report needs a format and a file";
        } else
            problem = "unknown option " + arg;
        if (!problem.empty())
            return problem;
    }
    if (a.languageGiven && !parseLanguage(a.language))
        return "unknown language '" + a.language + "' (use sk or en)";
    if (a.grade && a.files.size() < 2)
        return "--grade needs a checks file and at least one document";
    if (a.grade && (!a.script.empty() || !a.init.empty()))
        return "--grade takes no --script or --init";
    if (a.grade && !a.jsonLogTarget.empty())
        return "--grade takes no --log-json";
    if (!a.logTarget.empty() && a.logTarget == a.jsonLogTarget)
        return "--log and --log-json name the same file: " + a.logTarget;
    if (!a.grade && a.files.size() > 1)
        return "more than one document: " + a.files[1];
    return {};
}

// The results of a script's run for --report.
DocumentResult scriptResult(const C_Cli& cli)
{
    DocumentResult r;
    r.document = cli.documentName();
    r.checks = cli.checkResults();
    if (!r.checks.empty())
        r.document = r.checks.back().document;
    r.expected = int(r.checks.size());
    return r;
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
    Arguments args;
    if (const std::string problem = parseArguments(argc, argv, args); !problem.empty())
        return usage(problem);
    // The option wins over KELVARAN_LANG.
    setActiveLanguage(!args.languageGiven ? languageFromEnvironment() : *parseLanguage(args.language));
    if (args.help) {
        std::cout << cliHelpText();
        return 0;
    }
    if (args.version) {
        std::cout << "kelvaran-cli " KELVARAN_VERSION "\n";
        return 0;
    }
    ReportFormat format = ReportFormat::json;
    if (!args.reportFormat.empty() && !parseReportFormat(args.reportFormat, format))
        return usage("--report: the format must be json, csv or tap");
    std::string speedError;
    // Grading runs as fast as it can unless told otherwise.
    const std::string speed = !args.speed.empty() ? args.speed : args.grade ? "max" : "1";
    const double factor = parseSpeed(speed, &speedError);
    if (factor == 0) {
        std::cerr << "error: --speed: " << speedError << '\n';
        return 2;
    }
    C_Application::setClockSpeed(factor);

    if (args.grade) {
        std::vector<DocumentResult> results;
        const std::vector<std::string> documents(args.files.begin() + 1, args.files.end());
        int status = gradeDocuments(args.files[0], documents, std::cout, std::cerr, results);
        if (status != 2 && !args.reportFile.empty())
            if (const std::string error = writeReport(format, args.reportFile, results); !error.empty()) {
                std::cerr << "error: " << error << '\n';
                status = 1;
            }
        return C_Cli::interrupted() ? EXIT_INTERRUPTED : status;
    }

    const std::string& script = args.script;
    const std::string document = args.files.empty() ? std::string() : args.files[0];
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
    if (args.logTarget == "-") {
        logStream = &std::cout;
    } else if (!args.logTarget.empty()) {
        logFile.open(args.logTarget, std::ios::app);
        if (!logFile) {
            std::cerr << "error: cannot write " << args.logTarget << '\n';
            return 2;
        }
        logStream = &logFile;
    }

    std::ofstream jsonLogFile;
    std::ostream* jsonLogStream = nullptr;
    if (args.jsonLogTarget == "-") {
        jsonLogStream = &std::cout;
    } else if (!args.jsonLogTarget.empty()) {
        jsonLogFile.open(args.jsonLogTarget, std::ios::app);
        if (!jsonLogFile) {
            std::cerr << "error: cannot write " << args.jsonLogTarget << '\n';
            return 2;
        }
        jsonLogStream = &jsonLogFile;
    }

    C_Cli cli(std::cout, scripted, logStream, jsonLogStream);
    if (!document.empty() && !cli.execute("open \"" + document + "\"")) {
        // Nothing after it would run on the document meant.
        cli.streamLog(nullptr);
        cli.streamLogJson(nullptr);
        return 1;
    }
    if (!args.init.empty()) {
        // Commands to set a scene before the prompt (make run's topology).
        std::ifstream initFile(args.init);
        if (!initFile) {
            std::cerr << "error: cannot read " << args.init << '\n';
            return 2;
        }
        cli.setScript(args.init);
        int number = 0;
        for (std::string line; std::getline(initFile, line) && !C_Cli::interrupted() && !cli.stopRequested();) {
            cli.setScriptLine(++number);
            cli.execute(line);
        }
        cli.setScriptLine(0);
    }
    // Typed or piped lines have no folder of their own.
    cli.setScript(scripted ? script : "-");
    const bool interactive = !scripted && ::isatty(STDIN_FILENO);
    std::string line;
    int number = 0;
    while (!C_Cli::interrupted() && !cli.stopRequested()) {
        if (interactive)
            std::cout << "kelvaran> " << std::flush;
        if (!(interactive ? readTypedLine(line) : bool(std::getline(*in, line))))
            break;
        cli.setScriptLine(scripted ? ++number : 0);
        const bool ok = cli.execute(line);
        if (cli.quitRequested())
            break;
        if (interactive && ok && line.rfind("console", 0) == 0 && cli.consoleSelected())
            cli.attachTerminal();
    }
    cli.setScriptLine(0);
    if (C_Cli::interrupted()) {
        if (interactive)
            std::cout << '\n';
        cli.streamLog(nullptr);
        cli.streamLogJson(nullptr);
        return EXIT_INTERRUPTED;
    }
    if (!cli.stopRequested())
        cli.finish();
    cli.streamLog(nullptr);
    cli.streamLogJson(nullptr);
    int status = !interactive && cli.failures() ? 1 : 0;
    if (!args.reportFile.empty())
        if (const std::string error = writeReport(format, args.reportFile, {scriptResult(cli)}); !error.empty()) {
            std::cerr << "error: " << error << '\n';
            status = 1;
        }
    // A terminal user saw each error; a script or piped input reports them.
    return status;
}
