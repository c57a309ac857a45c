#pragma once
// The command interpreter of kelvaran-cli: each command is what a gesture
// in the desktop application does. Scripted runs hold the clock between
// commands (only the commands that wait let it run), so a script gives the
// same output at every speed.
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/c_application.h"

class CConsoleBox;
class C_Cli;

// A command line as its handler gets it: the words (quotes taken off, or
// split at blanks only for a command whose text is taken as typed) and the
// line itself.
struct CliLine {
    std::vector<std::string> words;
    const std::string& text;
};

// One command of kelvaran-cli: the help text, the pause rule and its handler.
struct CliCommand {
    const char* name;
    const char* arguments;
    const char* description;
    // Lets simulated time pass: refused (interactive) or held back until
    // `resume` (script) while the clock is paused.
    bool needsTime;
    // The text after the command word is taken as typed, quotes and all.
    bool asTyped;
    // False when the command failed (an "error: ..." line was printed).
    bool (C_Cli::*run)(const CliLine& line);
};
// Every command, in the order the help text lists them.
const std::vector<CliCommand>& cliCommands();
// The program's options, for the usage text, --help and the manual page.
struct CliOption {
    const char* name;      // "--speed"
    const char* argument;  // "N|max", empty for a flag
    const char* description;
};
const std::vector<CliOption>& cliOptions();
// The usage lines (the synopsis).
std::string cliUsageText();
// The word `add` takes for an element kind ("host", "mswitch", ...), "?" for none.
const char* cliKindName(int kind);
// The manual page kelvaran-cli(1) in roff, from the tables above.
std::string cliManPage(const std::string& version);

// One check's outcome, as the reports list it.
struct CheckResult {
    std::string document;  // the file name of the open document
    std::string name;
    std::string kind;  // reach, route, address, service, log, console
    bool passed = false;
    std::string reason;  // why it failed
};
// The usage line and every command with its description.
std::string cliHelpText();

// The longest span `wait` and `idle` accept: ten simulated years.
inline constexpr double MAX_WAIT_SECONDS = 10 * 365.25 * 24 * 3600;
// Speed factors that `speed` and --speed accept, besides "max".
inline constexpr double MIN_SPEED_FACTOR = 0.001;
inline constexpr double MAX_SPEED_FACTOR = 1e6;
// The factor of "N" or "max"; 0, with the reason in `error`, when the
// text is neither.
double parseSpeed(const std::string& text, std::string* error);

class C_Cli {
public:
    // `scripted`: the clock stands still between commands. `log`: a stream
    // that receives every log line from the first one (null: none);
    // `jsonLog` the same lines as JSON Lines objects.
    C_Cli(std::ostream& out, bool scripted, std::ostream* log = nullptr, std::ostream* jsonLog = nullptr);
    ~C_Cli();

    // Runs one command line. False when it failed: an "error: ..." line was
    // printed. Empty lines and lines starting with '#' do nothing.
    bool execute(const std::string& line);
    bool quitRequested() const { return quit; }
    // A script's run ends early: its document could not be opened.
    bool stopRequested() const { return stopRun; }
    int failures() const { return failed; }
    // A script read from this file: its relative paths resolve against the
    // file's folder and its error lines start with "FILE:LINE: ".
    void setScript(const std::string& path);
    // The line of the script that runs next (0: none).
    void setScriptLine(int line) { scriptLine = line; }
    // Every check run so far, in order.
    const std::vector<CheckResult>& checkResults() const { return checks; }
    int failedChecks() const;
    // The file name of the open document ("untitled" for a new one).
    const std::string& documentName() const { return document; }
    // End of input: commands still held back by a pause fail.
    void finish();
    // Set from a signal handler: every wait of the interpreter ends and the
    // command that waited fails.
    static void interrupt();
    static bool interrupted();

    // Streams every log line to `stream` as it is written (null: off). The
    // `log` command shows the newest LOG_TAIL_LINES lines at most.
    void streamLog(std::ostream* stream);
    // The same as JSON Lines, one object per line (null: off).
    void streamLogJson(std::ostream* stream);

    C_Application& application() { return app; }

    // Interactive: the terminal drives the selected console until Ctrl+]
    // (raw mode on standard input, screen on standard output).
    void attachTerminal();
    bool consoleSelected() { return box() != nullptr; }

private:
    friend const std::vector<CliCommand>& cliCommands();

    bool fail(const std::string& message);
    // True on an empty error, else fails with it.
    bool result(const std::string& error);
    bool dispatch(const std::vector<std::string>& words, const std::string& line);
    // False when the wait was interrupted or the memory guard paused the
    // clock; waitFailure() then gives the reason (and forgets it). While
    // stepping, the frames put meanwhile are printed as `step` prints them.
    bool letTimePass(double seconds);
    std::string waitFailure();
    // Prints the frames of a step, then the progress of a web fetch that
    // runs while stepping.
    // With `why`, each frame's reasons and the outcomes, indented.
    void printStep(const StepResult& r, bool why = false);
    void reportWeb();
    // Reads a number argument in [low, high] (whole when `integer`); on
    // failure prints the error line naming the argument and its range.
    bool numberArgument(const std::string& text, const char* name, double low, double high, bool integer,
                        double& value);
    // Fails unless the mask is contiguous (`text`: the mask as typed).
    bool contiguous(IpAddress mask, const std::string& text);
    // The kinds of element a command takes.
    enum class Takes { any, host, router, layer2 };
    // The element of that name and of a kind the command takes; fails
    // ("no host named ...") when there is none.
    CWSElement* element(const std::string& name, Takes takes = Takes::any);
    CWSConnection* cableBetween(CWSElement* a, CWSElement* b);
    // The cable between the elements named `a` and `b`; fails when there is none.
    CWSConnection* cableNamed(const std::string& a, const std::string& b);

    // The commands, one each (cliCommands() lists them).
    bool cmdAdd(const CliLine& l);
    bool cmdConnect(const CliLine& l);
    bool cmdDelete(const CliLine& l);
    bool cmdCopy(const CliLine& l);
    bool cmdPaste(const CliLine& l);
    bool cmdDevices(const CliLine& l);
    bool cmdMove(const CliLine& l);
    bool cmdRename(const CliLine& l);
    bool cmdMac(const CliLine& l);
    bool cmdHost(const CliLine& l);
    bool cmdInterface(const CliLine& l);
    bool cmdRoute(const CliLine& l);
    bool cmdNoRoute(const CliLine& l);
    bool cmdNoInterface(const CliLine& l);
    bool cmdServices(const CliLine& l);
    bool cmdDhcp(const CliLine& l);
    bool cmdDnsRecord(const CliLine& l);
    bool cmdPage(const CliLine& l);
    bool cmdWeb(const CliLine& l);
    bool cmdConsole(const CliLine& l);
    bool cmdKeys(const CliLine& l);
    bool cmdIdle(const CliLine& l);
    bool cmdScreen(const CliLine& l);
    bool cmdExpect(const CliLine& l);
    bool cmdSniffer(const CliLine& l);
    bool cmdCapture(const CliLine& l);
    bool cmdLog(const CliLine& l);
    bool cmdWait(const CliLine& l);
    bool cmdSpeed(const CliLine& l);
    bool cmdMemory(const CliLine& l);
    bool cmdPause(const CliLine& l);
    bool cmdResume(const CliLine& l);
    bool cmdStep(const CliLine& l);
    bool cmdStepHide(const CliLine& l);
    bool cmdBack(const CliLine& l);
    bool cmdReset(const CliLine& l);
    bool cmdPing(const CliLine& l);
    // Runs the command as an input of the session (run again by back).
    bool recordAndDispatch(const std::vector<std::string>& words, const std::string& line);
    // back and reset: the session runs again without printing.
    bool rerun(const std::function<std::string()>& run);
    bool cmdNew(const CliLine& l);
    bool cmdOpen(const CliLine& l);
    bool cmdSave(const CliLine& l);
    bool cmdHelp(const CliLine& l);
    bool cmdCheck(const CliLine& l);
    bool cmdRoutes(const CliLine& l);
    bool cmdArp(const CliLine& l);
    bool cmdDrops(const CliLine& l);
    // The JSON listings of devices, routes and arp.
    void devicesJson();
    void routesJson(const CWSElement& e);
    void arpJson(const CWSElement& e);
    // Each kind of check: empty when it passes, else the reason.
    std::string checkReach(const std::vector<std::string>& w);
    std::string checkRoute(const std::vector<std::string>& w);
    std::string checkAddress(const std::vector<std::string>& w);
    std::string checkService(const std::vector<std::string>& w);
    std::string checkConsole(const std::string& text);
    // A path of a script's command, against the script's folder.
    std::string scriptPath(const std::string& path) const;
    // Marks the selected console's text as seen: `check console` looks
    // at what comes after it.
    void markTyped();
    bool cmdQuit(const CliLine& l);
    // Types text into the selected console; "\t" stands for Tab.
    void typeText(const std::string& text);
    std::string screenText();
    CConsoleBox* box();

    std::ostream& out;
    bool scripted;
    std::uint32_t consoleElement = 0;  // the selected console's element number
    // How much of the selected console's text there was when its last
    // command was typed.
    std::size_t typedMark = 0;
    std::string scriptName, scriptFolder;
    int scriptLine = 0;
    bool stopRun = false;
    std::string document = "untitled";
    std::vector<CheckResult> checks;
    bool quit = false;
    int failed = 0;
    // Script lines held back while the clock is paused, run on `resume`.
    std::vector<std::string> deferred;
    // Held lines that resume has released, run after it as inputs of their own.
    std::vector<std::string> released;
    bool lastOk = true;  // of the last recorded command
    // A web fetch started while stepping: its statuses are printed as the
    // steps pass them.
    struct WebFetch {
        std::shared_ptr<int> last;
        std::shared_ptr<std::string> page;
        std::shared_ptr<std::vector<std::string>> statuses;
        std::size_t printed = 0;
    };
    std::optional<WebFetch> web;
    // Why the memory guard paused the clock, until a command reports it.
    std::string memoryNotice;
    // What `copy` took (the devices with their settings, the cables among
    // them) and how often it was pasted.
    std::vector<C_Application::SavedElement> clipboard;
    std::vector<C_Application::SavedConnection> clipboardCables;
    int pastes = 0;
    C_Application app;
};
