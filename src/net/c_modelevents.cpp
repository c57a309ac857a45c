/*
 * Relays a device's console output to whichever console is attached to it, and splits events
 * between the log and the decision path.
 */
#include "net/c_modelevents.h"

#include "net/c_consoleoutput.h"

void C_ModelEvents::attachConsole(const C_Device& device, C_ConsoleOutput* console)
{
    // Attaching replaces an earlier console; null erases the entry, so consoleOf finds none and
    // later output is dropped.
    if (console)
        consoles[&device] = console;
    else
        consoles.erase(&device);
}

void C_ModelEvents::consolePrintRequest(const C_Device& device, std::string_view text)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->printRequest(text);
}

void C_ModelEvents::consoleAppendText(const C_Device& device, std::string_view text)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->appendText(text);
}

void C_ModelEvents::consoleAppendPrompt(const C_Device& device)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->appendPrompt();
}

void C_ModelEvents::consoleSetBusy(const C_Device& device, bool busy)
{
    if (C_ConsoleOutput* console = consoleOf(device))
        console->setBusy(busy);
}

void C_ModelEvents::event(const ModelEvent& e)
{
    if (isDecision(e.kind)) {
        if (explain)
            decided(e);
        // A decision ends here even while nobody explains, so it never reaches logEvent.
        return;
    }
    logEvent(e);
}
