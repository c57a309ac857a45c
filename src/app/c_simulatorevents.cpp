#include "app/c_simulatorevents.h"

#include "capture/c_capturerecorder.h"
#include "net/c_consoleoutput.h"
#include "net/c_frameevents.h"
#include "net/writelog.h"

void C_SimulatorEvents::attachConsole(const C_Device& device, C_ConsoleOutput* console)
{
    if (console)
        consoles[&device] = console;
    else
        consoles.erase(&device);
}

C_ConsoleOutput* C_SimulatorEvents::consoleOf(const C_Device& device) const
{
    auto it = consoles.find(&device);
    return it == consoles.end() ? nullptr : it->second;
}

void C_SimulatorEvents::repaint()
{
    if (onRepaint)
        onRepaint();
}

void C_SimulatorEvents::consolePrintRequest(const C_Device& device, const std::string& text)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->printRequest(text);
}

void C_SimulatorEvents::consoleAppendText(const C_Device& device, const std::string& text)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->appendText(text);
}

void C_SimulatorEvents::consoleAppendPrompt(const C_Device& device)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->appendPrompt();
}

void C_SimulatorEvents::consoleSetBusy(const C_Device& device, bool busy)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->setBusy(busy);
}

void C_SimulatorEvents::framePut(C_Connection& cable, int direction, const C_Packet& frame)
{
    if (frames.listening())
        frames.report(&simulation(), cable, direction, frame);
}

void C_SimulatorEvents::frameCarried(C_Connection& cable, int direction, const C_Packet& frame)
{
    captures.frameCarried(cable, direction, frame);
}

void C_SimulatorEvents::cableGone(C_Connection& cable)
{
    captures.cableGone(cable);
}

void C_SimulatorEvents::logParts(std::initializer_list<std::string_view> parts, const IpAddress* address)
{
    writeLogLine(&simulation(), parts, address);
}
