/*
 * Runs a router command by its code. Mode changes rewrite the prompt and set the mode together,
 * while commands for the model pass through runOnRouter. Most cases leave either text in out or a
 * reply from the router; the end of execute prints the text only when there is no reply, and then
 * the prompt. Ping and tracert return early, because a probe that started prints its own prompt
 * later. selectedInterface_ links an accepted interface command to the commands that follow it.
 */
#include "console/c_routerconsole.h"

#include <optional>

using namespace router_command;

namespace {

constexpr const char* NEW_LINE = "\r\n";
constexpr const char* UNKNOWN_COMMAND = "% unknown command";
constexpr const char* NOTHING_TO_DO = "Nothing To Do!!!  :)";
constexpr const char* CONFIGURE_BANNER = "Enter configuration commands, one per line. End with END or CTRL - Z";

// The suffixes that the mode changes cut from the prompt and append.
constexpr const char* CONFIG_SUFFIX = "(config)#";
// "(config)#" becomes "(config-if)#" or "(config-router)#" by cutting ")#".
constexpr const char* INTERFACE_TAIL = "-if)#";
constexpr const char* ROUTER_TAIL = "-router)#";
// Each of the next three cuts must equal the length of the suffix it removes. Too small a cut
// leaves part of the old suffix in the prompt, too large a one eats into the device name.
constexpr std::size_t CONFIG_CUT = 9;      // "(config)#"
constexpr std::size_t INTERFACE_CUT = 12;  // "(config-if)#"
constexpr std::size_t ROUTER_CUT = 16;     // "(config-router)#"
// Removes just ")#": "R1(config)#" becomes "R1(config", and the interface tail then makes it
// "R1(config-if)#".
constexpr std::size_t SUBMODE_CUT = 2;

}  // namespace

// --- dispatch ---------------------------------------------------------------

ConsoleReply C_RouterConsole::runOnRouter(std::int32_t code, const Params& params, int paramCount)
{
    ConsoleCommand command{code, params, paramCount};
    // Set on every command, so that an interface-mode command reaches the model with the interface
    // chosen earlier.
    command.selectedInterface = selectedInterface_;
    return runCommand(command);
}

void C_RouterConsole::execute(std::int32_t code, const Params& params, int paramCount)
{
    std::string out;
    // Set when the router ran the command: its answer is on the screen.
    std::optional<ConsoleReply> reply;
    switch (code) {
    case ENABLE:
        enable();
        break;
    case SHOW_HISTORY:
        out = NEW_LINE + showHistory();
        break;
    case PING:
    case TRACERT:
        // A probe that started prints the prompt when it ends.
        if (!runOnRouter(code, params, paramCount).accepted)
            appendPrompt();
        return;
    case EXIT:
        out = exitMode();
        break;
    case CONFIGURE_TERMINAL:
        out = configureTerminal();
        break;
    case END:
        out = end();
        break;
    case INTERFACE_ETHERNET:
        reply = runOnRouter(code, params, paramCount);
        // A refused interface leaves selection, prompt and mode as they were.
        if (reply->accepted) {
            selectedInterface_ = consoleLeadingValue(params[0]);
            reprompt(SUBMODE_CUT, INTERFACE_TAIL);
            setMode(ConsoleMode::globalifMode);
        }
        break;
    case HOSTNAME:
        // Replaces the whole prompt instead of its tail: the name "R2" gives "R2(config)#".
        changePrompt(params[0] + CONFIG_SUFFIX);
        reply = runOnRouter(code, params, paramCount);
        break;
    case ROUTER_RIP:
        reprompt(SUBMODE_CUT, ROUTER_TAIL);
        setMode(ConsoleMode::routerMode);
        reply = runOnRouter(code, params, paramCount);
        break;
    case SHOW_IP_ROUTE:
    case SHOW_RUNNING_CONFIG:
    case SHOW_ARP:
    case SHOW_INTERFACES:
    case SHOW_INTERFACE_ETHERNET:
    case SHOW_IP_PROTOCOLS:
    case SHOW_PROTOCOLS:
    case IP_ROUTE_GATEWAY:
    case NO_IP_ROUTE_GATEWAY:
    case NO_ROUTER_RIP:
    case NO_SHUTDOWN:
    case NO_IP_ADDRESS:
    case NO_NETWORK:
    case NO_PASSIVE_INTERFACE:
    case IP_ROUTE_INTERFACE:
    case NO_IP_ROUTE_INTERFACE:
    case IP_ADDRESS:
    case SHUTDOWN:
    case IP_SPLIT_HORIZON:
    case NO_IP_SPLIT_HORIZON:
    case NETWORK:
    case PASSIVE_INTERFACE:
        reply = runOnRouter(code, params, paramCount);
        break;
    case DESCRIPTION:
        break;
    case SHOW_VERSION:
    case HELP:
    case DEBUG_IP_RIP:
    case UNDEBUG_IP_RIP:
    case SHOW_STARTUP_CONFIG:
    case SHOW_INTERFACE_LOOPBACK:
    case SHOW_ACCESS_LIST:
    case COPY_RUNNING_STARTUP:
    case COPY_STARTUP_RUNNING:
    case RELOAD:
    case ERASE_STARTUP_CONFIG:
    case INTERFACE_LOOPBACK:
        out = std::string(NOTHING_TO_DO) + NEW_LINE;
        break;
    default:
        out = std::string(NEW_LINE) + UNKNOWN_COMMAND + NEW_LINE + NEW_LINE;
        break;
    }
    if (!reply)
        appendText(out);
    // Comes last so that it shows the prompt the case has just set.
    appendPrompt();
}

void C_RouterConsole::interruptCommand()
{
    runOnRouter(INTERRUPT, Params{}, 0);
}

// --- modes ------------------------------------------------------------------

void C_RouterConsole::reprompt(std::size_t cut, const std::string& suffix)
{
    std::string p = prompt();
    // A cut longer than the prompt erases all of it, which also keeps the unsigned subtraction
    // from wrapping. "R1(config)#" has 11 characters, so a cut of 9 erases from position 2 and
    // leaves "R1".
    p.erase(p.size() >= cut ? p.size() - cut : 0);
    changePrompt(p + suffix);
}

void C_RouterConsole::enable()
{
    reprompt(1, "#");
    setMode(ConsoleMode::privilegMode);
}

std::string C_RouterConsole::exitMode()
{
    switch (mode()) {
    case ConsoleMode::privilegMode:
        reprompt(1, ">");
        setMode(ConsoleMode::userMode);
        break;
    case ConsoleMode::globalMode:
        reprompt(CONFIG_CUT, "#");
        setMode(ConsoleMode::privilegMode);
        break;
    case ConsoleMode::globalifMode:
        reprompt(INTERFACE_CUT, CONFIG_SUFFIX);
        setMode(ConsoleMode::globalMode);
        break;
    case ConsoleMode::routerMode:
        reprompt(ROUTER_CUT, CONFIG_SUFFIX);
        setMode(ConsoleMode::globalMode);
        break;
    default:
        // A mode without a case keeps its prompt and yields no text, so exit just prints the
        // prompt again.
        return "";
    }
    return NEW_LINE;
}

std::string C_RouterConsole::end()
{
    // Interface mode goes straight back to privileged mode here, while exit would stop in global
    // mode first.
    if (mode() == ConsoleMode::globalMode)
        reprompt(CONFIG_CUT, "#");
    else if (mode() == ConsoleMode::globalifMode)
        reprompt(INTERFACE_CUT, "#");
    else
        return "";
    setMode(ConsoleMode::privilegMode);
    return NEW_LINE;
}

std::string C_RouterConsole::configureTerminal()
{
    reprompt(1, CONFIG_SUFFIX);
    setMode(ConsoleMode::globalMode);
    return std::string(CONFIGURE_BANNER) + NEW_LINE;
}

std::string C_RouterConsole::showHistory() const
{
    std::string out;
    const int count = historyCount();
    // Walks backwards from the browse position and wraps below slot 0 to the last one, so each
    // entry appears once. With 3 entries and a start at slot 1 the order is 1, 0, 2.
    int slot = historyBrowse();
    for (int k = 0; k < count; ++k) {
        out += "\t% " + history()[std::size_t(slot)] + NEW_LINE;
        if (--slot < 0)
            slot = count - 1;
    }
    return out;
}
