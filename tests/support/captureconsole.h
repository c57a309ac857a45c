#pragma once
// A console that records, in order, everything ping and tracert write into
// it: the transcript as the window would show it, and the result lines of
// the print requests one by one.
#include <string>
#include <vector>

#include "net/c_consoleoutput.h"

namespace testing_support {

class CaptureConsole : public C_ConsoleOutput {
public:
    explicit CaptureConsole(std::string initPrompt = "PC>") : prompt(std::move(initPrompt)) {}

    void printRequest(std::string_view text) override
    {
        std::string converted;
        for (char ch : text) {
            if (ch == '\n')
                converted += '\r';
            converted += ch;
        }
        transcript += "\r\n" + converted;
        results.push_back(converted);
    }
    void appendText(std::string_view text) override { transcript += text; }
    void appendPrompt() override { transcript += prompt; }
    void setBusy(bool b) override { busy = b; }
    bool isBusy() const override { return busy; }

    std::string prompt;
    std::string transcript;
    std::vector<std::string> results;
    bool busy = false;
};

}  // namespace testing_support
