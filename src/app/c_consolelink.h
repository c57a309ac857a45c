#pragma once
// A device's console as the simulation sees it: output from ping and
// tracert (simulation thread) is queued to the front end and applied to the
// console box there, in the order it was produced. The box may go away
// first; queued output for it is then dropped.
#include <atomic>
#include <memory>

#include "net/c_consoleoutput.h"

class CConsoleBox;
class C_EventQueue;

class C_ConsoleLink : public C_ConsoleOutput {
public:
    // Output is queued on `frontEnd`. The box must be destroyed on the
    // front end's thread, after detach().
    explicit C_ConsoleLink(C_EventQueue& frontEnd, CConsoleBox* box = nullptr);
    ~C_ConsoleLink() override;

    void printRequest(std::string_view text) override;
    void appendText(std::string_view text) override;
    void appendPrompt() override;
    void setBusy(bool busy) override;
    bool isBusy() const override;

    // Front end's thread: output goes to this box from now on (null: dropped).
    void attach(CConsoleBox* box);
    void detach() { attach(nullptr); }

private:
    struct Target {
        CConsoleBox* box;
    };
    C_EventQueue& frontEnd;
    std::shared_ptr<Target> target;
    std::atomic<bool> busy{false};
};
