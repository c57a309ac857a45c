#pragma once
// A device's console as the model's channel reaches it: what ping and tracert
// print (c_modelevents.h) is relayed into the console attached to the device.
//
// Calls come from the simulation thread. An implementation for a window
// queues them to its own thread and delivers them in the order they were
// made; `setBusy(false)` must be safe from any thread.
#include <string_view>

class C_ConsoleOutput {
public:
    virtual ~C_ConsoleOutput() = default;

    // The print request: the console moves to the end, starts a new line
    // ("\r\n") and prints the text with every "\n" turned into "\r\n".
    virtual void printRequest(std::string_view text) = 0;
    // Inserts the text at the end, unchanged.
    virtual void appendText(std::string_view text) = 0;
    // Appends the console's current prompt.
    virtual void appendPrompt() = 0;
    // A long-running command owns the console while busy.
    virtual void setBusy(bool busy) = 0;
    virtual bool isBusy() const = 0;
};
