#pragma once
// What the files of C_Application share and its users need not see.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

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

template <typename Edit>
auto C_Application::asInput(Edit edit) -> decltype(edit())
{
    using Result = decltype(edit());
    if constexpr (std::is_void_v<Result>) {
        runInput(edit);
    } else {
        using Kept = std::conditional_t<std::is_reference_v<Result>,
                                        std::reference_wrapper<std::remove_reference_t<Result>>, Result>;
        // Runs again write it too, for nobody.
        auto result = std::make_shared<std::optional<Kept>>();
        runInput([edit, result]() mutable { result->emplace(edit()); });
        if constexpr (std::is_reference_v<Result>)
            return result->value().get();
        else
            return std::move(result->value());
    }
}

template <typename Edit>
auto C_Application::asElementInput(const CWSElement& element, Edit edit) -> decltype(edit(std::declval<CWSElement&>()))
{
    using Result = decltype(edit(std::declval<CWSElement&>()));
    return asInput([this, number = element.number, edit]() -> Result {
        CWSElement* e = doc.findElement(number);
        if constexpr (std::is_void_v<Result>) {
            if (e)
                edit(*e);
        } else {
            return e ? edit(*e) : Result("the device is gone");
        }
    });
}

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
