#pragma once
// A device's console as its channel reaches it (c_modelevents.h): what the
// command handlers print goes to the console attached to the device.
#include "net/c_consoleoutput.h"
#include "net/c_device.h"
#include "net/c_modelevents.h"

class C_ChannelConsole : public C_ConsoleOutput {
public:
    explicit C_ChannelConsole(const C_Device& initDevice) : device(initDevice) {}
    void printRequest(std::string_view text) override { device.events().consolePrintRequest(device, text); }
    void appendText(std::string_view text) override { device.events().consoleAppendText(device, text); }
    void appendPrompt() override { device.events().consoleAppendPrompt(device); }
    void setBusy(bool busy) override { device.events().consoleSetBusy(device, busy); }
    // The handlers only print; the console keeps its own flag.
    bool isBusy() const override { return false; }

private:
    const C_Device& device;
};
