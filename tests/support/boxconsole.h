#pragma once
// A console box as the model's channel reaches it, without the front end's
// queue: what a device prints goes straight into the box.
#include "console/c_consolebox.h"
#include "net/c_consoleoutput.h"

namespace testing_support {

class BoxConsole : public C_ConsoleOutput {
public:
    explicit BoxConsole(CConsoleBox& initBox) : box(initBox) {}

    void printRequest(std::string_view text) override { box.printRequest(text); }
    void appendText(std::string_view text) override { box.appendText(text); }
    void appendPrompt() override { box.appendPrompt(); }
    void setBusy(bool busy) override { box.setBusy(busy); }
    bool isBusy() const override { return box.isBusy(); }

private:
    CConsoleBox& box;
};

}  // namespace testing_support
