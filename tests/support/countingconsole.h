#pragma once
// A console that only counts the ping result lines: those reporting an
// answer and all of them (benchmarks and long scenarios that need no text).
#include <string_view>

#include "net/c_consoleoutput.h"

namespace testing_support {

class CountingConsole : public C_ConsoleOutput {
public:
    void printRequest(std::string_view text) override
    {
        ++results;
        if (text.compare(0, 7, "Odpoved") == 0)
            ++replies;
    }
    void appendText(std::string_view) override {}
    void appendPrompt() override {}
    void setBusy(bool) override {}
    bool isBusy() const override { return false; }
    long replies = 0;
    long results = 0;
};

}  // namespace testing_support
