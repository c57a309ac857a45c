/*
 * Turns host commands into runner calls, except exit, which ends in the onHide callback.
 */
#include "console/c_hostconsole.h"

void C_HostConsole::execute(std::int32_t code, const Params& params, int paramCount)
{
    if (code == host_command::EXIT) {
        // Printed before hiding, so the console shows a fresh prompt when reopened.
        appendPrompt();
        if (onHide)
            onHide();
        return;
    }
    runCommand(ConsoleCommand{code, params, paramCount});
}

void C_HostConsole::interruptCommand()
{
    runCommand(ConsoleCommand{host_command::INTERRUPT, {}, 0});
}
