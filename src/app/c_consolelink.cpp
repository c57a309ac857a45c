/*
 * Turns console calls into closures on the box, which send either posts to the front end's queue
 * or, during runAnswered, collects in held. Each closure looks up the box in the shared Target
 * only when it runs, so attach and detach also govern output already queued.
 */
#include "app/c_consolelink.h"

#include "app/c_bridge.h"
#include "app/c_eventqueue.h"
#include "console/c_consolebox.h"

C_ConsoleLink::C_ConsoleLink(C_EventQueue& initFrontEnd, CConsoleBox* box)
    : frontEnd(initFrontEnd), target(std::make_shared<Target>(Target{box}))
{
}

C_ConsoleLink::~C_ConsoleLink()
{
    detach();
}

void C_ConsoleLink::attach(CConsoleBox* box)
{
    target->box = box;
}

void C_ConsoleLink::send(std::function<void(CConsoleBox&)> op)
{
    if (holding) {
        held.push_back(std::move(op));
        return;
    }
    // Captures the shared Target rather than this, so a queued job can run after the link is gone.
    frontEnd.post([t = target, op = std::move(op)] {
        if (t->box)
            op(*t->box);
    });
}

void C_ConsoleLink::runAnswered(const std::function<void()>& work)
{
    simulationCall([&] {
        holding = true;
        work();
        holding = false;
    });
    std::vector<std::function<void(CConsoleBox&)>> answer = std::move(held);
    // A moved-from vector has unspecified contents; clearing leaves it empty for the next command.
    held.clear();
    for (auto& op : answer)
        if (target->box)
            op(*target->box);
}

void C_ConsoleLink::printRequest(std::string_view text)
{
    send([text = std::string(text)](CConsoleBox& box) { box.printRequest(text); });
}

void C_ConsoleLink::appendText(std::string_view text)
{
    send([text = std::string(text)](CConsoleBox& box) { box.appendText(text); });
}

void C_ConsoleLink::appendPrompt()
{
    send([](CConsoleBox& box) { box.appendPrompt(); });
}

void C_ConsoleLink::setBusy(bool value)
{
    busy = value;
    // The box follows in order with the output around it.
    send([value](CConsoleBox& box) { box.setBusy(value); });
}

bool C_ConsoleLink::isBusy() const
{
    return busy;
}
