#pragma once
// A device's console as the simulation sees it: output from ping and
// tracert (simulation thread) is queued to the front end and applied to the
// console box there, in the order it was produced. The box may go away
// first; queued output for it is then dropped.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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

    // Runs `work` on the simulation thread (from the front end's thread,
    // which waits) and applies the output it printed to the box on return,
    // ahead of output still queued: the answer of a console command is on
    // the screen when the key press that typed it returns.
    void runAnswered(const std::function<void()>& work);

private:
    // Queues one operation on the box, or holds it while a command runs.
    void send(std::function<void(CConsoleBox&)> op);

    struct Target {
        CConsoleBox* box;
    };
    C_EventQueue& frontEnd;
    std::shared_ptr<Target> target;
    std::atomic<bool> busy{false};
    // Simulation thread, inside runAnswered's call only.
    bool holding = false;
    std::vector<std::function<void(CConsoleBox&)>> held;
};
