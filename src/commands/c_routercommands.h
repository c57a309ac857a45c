#pragma once
// The router console's commands on the model side: the configuration of
// the router (interface addresses and state, static routes, RIP), ping and
// tracert, and the show commands that read its state.
//
// Simulation thread. The answer goes through the device's console channel
// (c_modelevents.h); the console prints its prompt after it, since the
// prompt may change with the reply (a mode entered, a hostname set). A
// started ping or tracert owns the console and prints the rest itself.
#include <string>

#include "base/consolecommand.h"

class C_ConsoleOutput;
class C_Device;

// Runs one command of the router trees on `device` (a router; on any other
// device a command finds no router, as on a console whose router is gone).
// The modes, the prompt and "show history" are the console's own and not
// handled here.
ConsoleReply runRouterCommand(C_Device& device, const ConsoleCommand& command);
// The answers of a console whose router has gone, printed to `console`.
ConsoleReply runRouterCommandWithoutDevice(C_ConsoleOutput& console, const ConsoleCommand& command);

// "%d:%d:%d" of the whole seconds of a duration in ns, no leading zeros.
std::string formatConsoleDuration(double ns);
