#include "app/c_consolelink.h"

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

void C_ConsoleLink::printRequest(std::string_view text)
{
    frontEnd.post([t = target, text = std::string(text)] {
        if (t->box)
            t->box->printRequest(text);
    });
}

void C_ConsoleLink::appendText(std::string_view text)
{
    frontEnd.post([t = target, text = std::string(text)] {
        if (t->box)
            t->box->appendText(text);
    });
}

void C_ConsoleLink::appendPrompt()
{
    frontEnd.post([t = target] {
        if (t->box)
            t->box->appendPrompt();
    });
}

void C_ConsoleLink::setBusy(bool value)
{
    busy = value;
    // The box follows in order with the output around it.
    frontEnd.post([t = target, value] {
        if (t->box)
            t->box->setBusy(value);
    });
}

bool C_ConsoleLink::isBusy() const
{
    return busy;
}
