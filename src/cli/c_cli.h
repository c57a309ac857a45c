#pragma once
// The command interpreter of kelvaran-cli: each command is what a gesture
// in the desktop application does. Scripted runs hold the clock between
// commands (only the commands that wait let it run), so a script gives the
// same output at every speed.
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "app/c_application.h"

class CConsoleBox;

// One command of kelvaran-cli, for the help text and the pause rule.
struct CliCommand {
    const char* name;
    const char* arguments;
    const char* description;
    // Lets simulated time pass: refused (interactive) or held back until
    // `resume` (script) while the clock is paused.
    bool needsTime;
};
// Every command, in the order the help text lists them.
const std::vector<CliCommand>& cliCommands();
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
    // that receives every log line from the first one (null: none).
    C_Cli(std::ostream& out, bool scripted, std::ostream* log = nullptr);
    ~C_Cli();

    // Runs one command line. False when it failed: an "error: ..." line was
    // printed. Empty lines and lines starting with '#' do nothing.
    bool execute(const std::string& line);
    bool quitRequested() const { return quit; }
    int failures() const { return failed; }
    // End of input: commands still held back by a pause fail.
    void finish();
    // Set from a signal handler: every wait of the interpreter ends and the
    // command that waited fails.
    static void interrupt();
    static bool interrupted();

    // Streams every log line to `stream` as it is written (null: off). The
    // `log` command shows the newest LOG_TAIL_LINES lines at most.
    void streamLog(std::ostream* stream);

    C_Application& application() { return app; }

    // Interactive: the terminal drives the selected console until Ctrl+]
    // (raw mode on standard input, screen on standard output).
    void attachTerminal();
    bool consoleSelected() { return box() != nullptr; }

private:
    bool fail(const std::string& message);
    bool dispatch(const std::vector<std::string>& words, const std::string& line);
    bool run(const std::vector<std::string>& words);
    // False when the wait was interrupted.
    bool letTimePass(double seconds);
    // Reads a number argument in [low, high] (whole when `integer`); on
    // failure prints the error line naming the argument and its range.
    bool numberArgument(const std::string& text, const char* name, double low, double high, bool integer,
                        double& value);
    double simulatedNow();
    CWSElement* element(const std::string& name);
    CWSConnection* cableBetween(CWSElement* a, CWSElement* b);

    bool cmdAdd(const std::vector<std::string>& w);
    bool cmdConnect(const std::vector<std::string>& w);
    bool cmdDelete(const std::vector<std::string>& w);
    bool cmdDevices();
    bool cmdSniffer(const std::vector<std::string>& w);
    bool cmdCapture(const std::vector<std::string>& w);
    bool cmdSpeed(const std::vector<std::string>& w);
    bool cmdStep(const std::vector<std::string>& w);
    bool cmdConsole(const std::vector<std::string>& w);
    bool cmdKeys(const std::vector<std::string>& w, const std::string& line);
    bool cmdIdle(const std::vector<std::string>& w);
    bool cmdWeb(const std::vector<std::string>& w);
    bool cmdExpect(bool onScreen, const std::string& line);
    // Types text into the selected console; "\t" stands for Tab.
    void typeText(const std::string& text);
    std::string screenText();
    CConsoleBox* box();

    std::ostream& out;
    bool scripted;
    std::uint32_t consoleElement = 0;  // the selected console's element number
    bool quit = false;
    int failed = 0;
    // Script lines held back while the clock is paused, run on `resume`.
    std::vector<std::string> deferred;
    C_Application app;
};
