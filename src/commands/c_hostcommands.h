#pragma once
// The host console's commands on the model side: ipconfig in three forms,
// arp -a, ipconfig /renew, ping, ping -t, tracert and Ctrl+C.
//
// Simulation thread. The answer, the prompt after it and the busy state go
// through the device's console channel (c_modelevents.h), in the order a
// console shows them; a started ping or tracert prints the rest itself.
#include "base/consolecommand.h"

class C_ConsoleOutput;
class C_Device;

// Runs one command of the host tree on `device` (a host; any other device
// answers nothing but the prompt where a prompt is due).
void runHostCommand(C_Device& device, const ConsoleCommand& command);
// The answers of a console whose device has gone, printed to `console`.
void runHostCommandWithoutDevice(C_ConsoleOutput& console, const ConsoleCommand& command);
