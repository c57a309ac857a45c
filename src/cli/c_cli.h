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

class C_Cli {
public:
    // `scripted`: the clock stands still between commands.
    C_Cli(std::ostream& out, bool scripted);
    ~C_Cli();

    // Runs one command line. False when it failed: an "error: ..." line was
    // printed. Empty lines and lines starting with '#' do nothing.
    bool execute(const std::string& line);
    bool quitRequested() const { return quit; }
    int failures() const { return failed; }

    // Streams every log line to `stream` as it is written (null: off).
    void streamLog(std::ostream* stream);

    C_Application& application() { return app; }

    // Interactive: the terminal drives the selected console until Ctrl+]
    // (raw mode on standard input, screen on standard output).
    void attachTerminal();
    bool consoleSelected() { return box() != nullptr; }

private:
    bool fail(const std::string& message);
    bool run(const std::vector<std::string>& words);
    void letTimePass(double seconds);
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
    C_Application app;

    std::mutex logMutex;
    std::vector<std::string> logLines;  // every line so far
    std::size_t logShown = 0;           // lines already printed by `log`
    std::ostream* logStream = nullptr;
};
