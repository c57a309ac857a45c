#pragma once
// What the files of C_Application share and its users need not see.
#include <initializer_list>
#include <string>

#include "app/c_application.h"
#include "app/c_bridge.h"
#include "app/c_consolelink.h"
#include "app/c_simulator.h"
#include "base/macaddress.h"
#include "console/c_consoledlg.h"
#include "kernel/simulationstate.h"

class C_Host;

// A host's or router's console: the window holder (front end) and the
// link through which the device prints into it (simulation).
struct C_Application::ElementConsole {
    explicit ElementConsole(C_EventQueue& frontEnd) : link(frontEnd) {}
    std::unique_ptr<C_ConsoleDlg> dlg;
    C_ConsoleLink link;
};

namespace application_impl {
// The running simulator, or null.
inline C_Simulator* runningSimulator()
{
    return C_Simulator::running();
}

// Simulation thread: the services whose bits are set (ServiceBit), in the
// given order, each unless the host has it already.
void createServices(C_Host& host, int flags, std::initializer_list<int> order);

// The address a document or dialog text gives a device: a text that is not
// 12 hex digits (only a hand-made document holds one) gives 000000000000.
inline MacAddress modelMac(const std::string& text)
{
    return MacAddress::parse(text).value_or(MacAddress());
}

// The document keeps its text while that still gives the device's address.
inline void keepMacText(std::string& text, MacAddress mac)
{
    if (modelMac(text) != mac)
        text = mac.text();
}
}  // namespace application_impl
