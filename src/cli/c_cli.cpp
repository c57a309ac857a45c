#include "cli/c_cli.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>

#include "app/c_bridge.h"
#include "app/c_eventqueue.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "app/c_sniffertext.h"
#include "net/c_device.h"
#include "document/c_macpool.h"
#include "net/logsink.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "net/writelog.h"
#include "net/c_connection.h"
#include "app/c_simulator.h"

namespace {
constexpr double NS = 1e9;
// How many refresh passes an `add` waits for its device.
constexpr int DEVICE_WAIT_PASSES = 3;
const std::string NOT_CONTIGUOUS = "the mask is not contiguous: ";

std::vector<std::string> split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Words as typed; a word in double quotes may hold blanks or be empty
// ("my lab.ntw", ""). False on a quote that is not closed.
bool splitQuoted(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i == line.size())
            return true;
        std::string word;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            if (line[i] == '"') {
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string::npos)
                    return false;
                word += line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
}

bool parseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(value);
}

std::string numberText(double v)
{
    std::ostringstream s;
    s << std::setprecision(15) << v;
    return s.str();
}

// Limits of the number arguments.
constexpr double MAX_COORDINATE = 100000;
constexpr double MAX_INTERFACE_INDEX = 65535;
constexpr double MAX_STEP_FRAMES = 1000000;
constexpr double MAX_SERVICE_FLAGS = 63;
constexpr double MAX_RECORD_NUMBER = 2147483647;

// Commands whose text is taken as typed, quotes and all.
std::atomic<bool> interruptRequested{false};

const char* kindText(int kind)
{
    switch (kind) {
    case KIND_HOST: return "host";
    case KIND_HUB: return "hub";
    case KIND_SWITCH: return "switch";
    case KIND_MANAGED_SWITCH: return "mswitch";
    case KIND_ROUTER: return "router";
    default: return "?";
    }
}

// Any dotted quad, 0.0.0.0 included.
bool parseAddress(const std::string& text, IpAddress& out)
{
    int parts[4];
    char tail;
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return false;
    for (int p : parts)
        if (p < 0 || p > 255)
            return false;
    out = IpAddress(std::uint8_t(parts[0]), std::uint8_t(parts[1]), std::uint8_t(parts[2]), std::uint8_t(parts[3]));
    return true;
}

// "[stamp] FROM -> TO  summary".
std::string frameLine(const FrameEvent& e)
{
    return "[" + e.stamp + "] " + e.from + " -> " + e.to + "  " + e.summary;
}

std::string ipText(IpAddress a)
{
    return std::to_string(a.octet(0)) + "." + std::to_string(a.octet(1)) + "." + std::to_string(a.octet(2)) + "." +
           std::to_string(a.octet(3));
}
}  // namespace

const std::vector<CliCommand>& cliCommands()
{
    static const std::vector<CliCommand> commands = {
        {"add", "host|hub|switch|mswitch|router [X Y]", "add a device (and wait for it to be made)", true},
        {"connect", "A[:IF] B[:IF]", "join two devices with a cable (IF: the router interface or switch port)", true},
        {"delete", "A | A B", "delete a device with its cables, or the cable between two devices", false},
        {"devices", "", "list the devices with their addresses", false},
        {"move", "D X Y", "move a device on the workspace", false},
        {"rename", "D NAME", "rename a device (a name another device has is refused)", false},
        {"mac", "D MAC", "give a hub or switch a new MAC address", false},
        {"host", "H NAME MAC IP MASK GATEWAY FLAGS", "set a host's properties and services (- keeps a value)", false},
        {"interface", "R MAC|new IP MASK | R IF MAC IP MASK", "add an interface to a router, or change interface IF",
         false},
        {"route", "R NET MASK NEXTHOP IFINDEX", "add a static route to a router", false},
        {"no-route", "R NET MASK NEXTHOP IFINDEX", "remove a static route from a router", false},
        {"no-interface", "R", "remove a router's last interface (refused while it has a cable)", false},
        {"services", "H FLAGS", "give a host exactly these services", false},
        {"dhcp", "H FIRST MASK DNS GATEWAY", "configure a host's DHCP server", false},
        {"dns-record", "H NAME IP", "add a record to a host's DNS server", false},
        {"page", "H PATH TEXT", "add a page to a host's web server", false},
        {"web", "H [ADDRESS]", "fetch a page with a host's web client", true},
        {"console", "D", "select the console of a host or router (interactive: attach to it)", false},
        {"type", "TEXT", "type text into the selected console (\\t is Tab)", false},
        {"enter", "TEXT", "type text and Enter into the selected console", false},
        {"key", "enter|tab|up|down|delete|backspace|ctrl-c|ctrl-z", "press one key in the selected console", false},
        {"idle", "[SECONDS]", "let time pass until the selected console is no longer busy", true},
        {"screen", "", "print the selected console's text", false},
        {"expect", "TEXT", "fail unless the selected console shows TEXT", false},
        {"expect-log", "TEXT", "fail unless a log line contains TEXT", false},
        {"sniffer", "A B start|stop|count|show [I]|save FILE",
         "capture the frames on the cable between A and B; save them as pcapng", false},
        {"capture", "A B FILE|stop | all FILE|stop", "record the frames of a cable, or of every cable, to a pcapng file",
         false},
        {"log", "", "print the log lines not printed yet", false},
        {"wait", "SECONDS", "let simulated time pass", true},
        {"speed", "N|max", "set the speed factor of the clock", false},
        {"pause", "", "stop the clock", false},
        {"resume", "", "start the clock again, leaving stepping (a script then runs the commands held back)", false},
        {"step", "[N]", "run until N more frames (default 1) are put on cables, print them and stop", false},
        {"step-hide", "[ARP|ICMP|RIP|STP|DHCP|DNS|TCP|UDP|IP|ETH ...]", "step over the frames of these protocols",
         false},
        {"new", "", "start a new, empty topology", false},
        {"open", "FILE", "open a topology document (quote a name with blanks)", false},
        {"save", "FILE", "save the topology document", false},
        {"help", "", "list the commands", false},
        {"quit", "", "end kelvaran-cli", false},
    };
    return commands;
}

std::string cliHelpText()
{
    std::ostringstream s;
    s << "usage: kelvaran-cli [--speed N|max] [--script FILE|-] [--log FILE|-] [--init FILE] [FILE.ntw]\n"
         "       kelvaran-cli --help\n\ncommands:\n";
    for (const CliCommand& c : cliCommands()) {
        const std::string form = std::string(c.name) + (*c.arguments ? " " : "") + c.arguments;
        s << "  " << std::left << std::setw(44) << form << ' ' << c.description << '\n';
    }
    return s.str();
}

double parseSpeed(const std::string& text, std::string* error)
{
    if (text == "max")
        return Pacer::MAX_SPEED;
    double factor = 0;
    if (parseNumber(text, factor) && factor >= MIN_SPEED_FACTOR && factor <= MAX_SPEED_FACTOR)
        return factor;
    if (error)
        *error = "N must be a number from " + numberText(MIN_SPEED_FACTOR) + " to " + numberText(MAX_SPEED_FACTOR) +
                 ", or max";
    return 0;
}

void C_Cli::interrupt()
{
    interruptRequested.store(true);
}

bool C_Cli::interrupted()
{
    return interruptRequested.load();
}

C_Cli::C_Cli(std::ostream& out, bool scripted, std::ostream* log) : out(out), scripted(scripted)
{
    // The stream is in place before the simulation writes its first line.
    streamLog(log);
    setLogDestination(LOG_TO_LIST);
    app.startSimulation(scripted);
}

C_Cli::~C_Cli()
{
    app.stopSimulation();
    streamLog(nullptr);
}

void C_Cli::streamLog(std::ostream* stream)
{
    if (!stream) {
        logSink().setTee(nullptr);
        return;
    }
    // A script's stream is flushed when the program ends; an interactive
    // session sees each line at once.
    const bool flushEachLine = !scripted;
    logSink().setTee([stream, flushEachLine](std::string_view line) {
        stream->write(line.data(), std::streamsize(line.size()));
        stream->put('\n');
        if (flushEachLine)
            stream->flush();
    });
}

bool C_Cli::fail(const std::string& message)
{
    out << "error: " << message << '\n';
    ++failed;
    return false;
}

double C_Cli::simulatedNow()
{
    double now = 0;
    simulationCall([&] {
        if (C_Simulator* s = C_Simulator::running())
            now = s->time();
    });
    return now;
}

bool C_Cli::letTimePass(double seconds)
{
    if (interrupted())
        return false;
    // Console output and the like are taken as they come, not piled up.
    const bool reached =
        simulationRunFor(seconds * NS, [this] { app.frontEndEvents().deliver(); }, &C_Cli::interrupted);
    if (!scripted)
        simulationReleaseGate();
    return reached || !interrupted();
}

bool C_Cli::numberArgument(const std::string& text, const char* name, double low, double high, bool integer,
                           double& value)
{
    double v = 0;
    if (parseNumber(text, v) && v >= low && v <= high && (!integer || v == std::floor(v))) {
        value = v;
        return true;
    }
    return fail(std::string(name) + " must be " + (integer ? "a whole number" : "a number") + " from " +
                numberText(low) + " to " + numberText(high));
}

void C_Cli::finish()
{
    if (deferred.empty())
        return;
    const std::size_t n = deferred.size();
    deferred.clear();
    fail("the clock is still paused: " + std::to_string(n) + (n == 1 ? " command" : " commands") +
         " held back for resume did not run");
}

CWSElement* C_Cli::element(const std::string& name)
{
    return app.document().findByName(name);
}

CWSConnection* C_Cli::cableBetween(CWSElement* a, CWSElement* b)
{
    for (auto& c : app.document().connections)
        if ((c->firstNumber == a->number && c->secondNumber == b->number) ||
            (c->firstNumber == b->number && c->secondNumber == a->number))
            return c.get();
    return nullptr;
}

bool C_Cli::execute(const std::string& line)
{
    const std::vector<std::string> words = split(line);
    if (words.empty() || words[0][0] == '#')
        return true;
    const std::string& command = words[0];
    // While paused, time cannot pass: a script holds such commands (and
    // everything after them, to keep the order) until `resume`.
    if (command != "resume" && command != "quit" && pacer().isPaused()) {
        bool needsTime = !deferred.empty();
        for (const CliCommand& c : cliCommands())
            needsTime = needsTime || (c.needsTime && command == c.name);
        if (needsTime && !scripted)
            return fail("the clock is paused: " + command + " needs simulated time to pass; use resume");
        if (needsTime) {
            deferred.push_back(line);
            return true;
        }
    }
    app.frontEndEvents().deliver();
    const bool ok = dispatch(words, line);
    app.frontEndEvents().deliver();
    return ok;
}

bool C_Cli::dispatch(const std::vector<std::string>& words, const std::string& line)
{
    if (words[0] == "type" || words[0] == "enter" || words[0] == "key")
        return cmdKeys(words, line);
    if (words[0] == "expect" || words[0] == "expect-log")
        return cmdExpect(words[0] == "expect", line);
    std::vector<std::string> quoted;
    if (!splitQuoted(line, quoted))
        return fail("a quote is not closed");
    return run(quoted);
}

CConsoleBox* C_Cli::box()
{
    CWSElement* e = app.document().findElement(consoleElement);
    C_ConsoleDlg* dlg = e ? app.consoleOf(*e) : nullptr;
    return dlg ? dlg->box() : nullptr;
}

bool C_Cli::cmdConsole(const std::vector<std::string>& w)
{
    if (w.size() != 2)
        return fail("usage: console D");
    CWSElement* e = element(w[1]);
    if (!e)
        return fail("no element named " + w[1]);
    if (e->kind != KIND_HOST && e->kind != KIND_ROUTER)
        return fail(w[1] + " has no console");
    if (!app.openConsole(*e))
        return fail("the console of " + w[1] + " cannot be opened");
    consoleElement = e->number;
    return true;
}

void C_Cli::typeText(const std::string& text)
{
    CConsoleBox* b = box();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't') {
            b->typeChar(CConsoleBox::KEY_TAB);
            ++i;
        } else {
            b->typeChar(text[i]);
        }
    }
}

bool C_Cli::cmdKeys(const std::vector<std::string>& w, const std::string& line)
{
    CConsoleBox* b = box();
    if (!b)
        return fail("no console selected: use console D");
    // The text is everything after the command word and one blank, as typed.
    const std::size_t start = line.find(w[0]) + w[0].size();
    const std::string text = start < line.size() ? line.substr(start + 1) : std::string();
    if (w[0] == "type") {
        typeText(text);
    } else if (w[0] == "enter") {
        typeText(text);
        b->typeChar(CConsoleBox::KEY_ENTER);
    } else {
        static const std::pair<const char*, int> keys[] = {
            {"enter", CConsoleBox::KEY_ENTER}, {"tab", CConsoleBox::KEY_TAB}, {"backspace", CConsoleBox::KEY_BACKSPACE}, {"ctrl-c", CConsoleBox::KEY_CTRL_C},
            {"ctrl-z", CConsoleBox::KEY_CTRL_Z}};
        if (w.size() != 2)
            return fail("usage: key enter|tab|up|down|delete|backspace|ctrl-c|ctrl-z");
        if (w[1] == "up")
            b->pressKey(ConsoleKey::up);
        else if (w[1] == "down")
            b->pressKey(ConsoleKey::down);
        else if (w[1] == "delete")
            b->pressKey(ConsoleKey::deleteKey);
        else {
            int code = -1;
            for (auto& [name, c] : keys)
                if (w[1] == name)
                    code = c;
            if (code < 0)
                return fail("unknown key: " + w[1]);
            b->typeChar(char(code));
        }
    }
    return true;
}

std::string C_Cli::screenText()
{
    std::string text = box() ? box()->text() : std::string();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

bool C_Cli::cmdIdle(const std::vector<std::string>& w)
{
    double limit = 60;
    if (w.size() > 2)
        return fail("usage: idle [SECONDS]");
    if (w.size() == 2 && !numberArgument(w[1], "SECONDS", 0, MAX_WAIT_SECONDS, false, limit))
        return false;
    CConsoleBox* b = box();
    if (!b)
        return fail("no console selected: use console D");
    constexpr double STEP = 0.1;
    for (double waited = 0; waited < limit; waited += STEP) {
        app.frontEndEvents().deliver();
        if (!b->isBusy())
            return true;
        if (!letTimePass(STEP))
            return fail("interrupted");
    }
    app.frontEndEvents().deliver();
    if (b->isBusy())
        return fail("the console is still busy");
    return true;
}

bool C_Cli::run(const std::vector<std::string>& w)
{
    const std::string& c = w[0];
    if (c == "add")
        return cmdAdd(w);
    if (c == "connect")
        return cmdConnect(w);
    if (c == "delete")
        return cmdDelete(w);
    if (c == "devices")
        return cmdDevices();
    if (c == "sniffer")
        return cmdSniffer(w);
    if (c == "capture")
        return cmdCapture(w);
    if (c == "console")
        return cmdConsole(w);
    if (c == "rename") {
        if (w.size() != 3)
            return fail("usage: rename D NAME");
        CWSElement* e = element(w[1]);
        if (!e)
            return fail("no element named " + w[1]);
        const std::string error = app.rename(*e, w[2]);
        return error.empty() ? true : fail(error);
    }
    if (c == "mac") {
        if (w.size() != 3)
            return fail("usage: mac D MAC");
        CWSElement* e = element(w[1]);
        if (!e || (e->kind != KIND_HUB && e->kind != KIND_SWITCH && e->kind != KIND_MANAGED_SWITCH))
            return fail("no hub or switch named " + w[1]);
        const std::string error = app.applyLayer2Properties(*e, e->data.name, w[2]);
        return error.empty() ? true : fail(error);
    }
    if (c == "host") {
        if (w.size() != 8)
            return fail("usage: host H NAME MAC IP MASK GATEWAY FLAGS");
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_HOST)
            return fail("no host named " + w[1]);
        IpAddress ip, mask, gateway;
        double flags = 0;
        if (!parseAddress(w[4], ip) || !parseAddress(w[5], mask) || !parseAddress(w[6], gateway))
            return fail("bad address");
        if (!mask.isContiguousMask())
            return fail(NOT_CONTIGUOUS + w[5]);
        if (!numberArgument(w[7], "FLAGS", 0, MAX_SERVICE_FLAGS, true, flags))
            return false;
        const std::string error = app.applyHostProperties(*e, w[2] == "-" ? e->data.name : w[2],
                                                          w[3] == "-" ? e->data.mac : w[3], ip, mask, gateway,
                                                          int(flags));
        if (!error.empty())
            return fail(error);
        app.setHostServices(*e, int(flags));
        letTimePass(0.0);
        return true;
    }
    if (c == "interface" && w.size() == 6) {
        // An existing interface: interface R IF MAC IP MASK.
        IpAddress ip, mask;
        double index = 0;
        if (!parseAddress(w[4], ip) || !parseAddress(w[5], mask))
            return fail("usage: interface R IF MAC IP MASK");
        if (!numberArgument(w[2], "IF", 0, MAX_INTERFACE_INDEX, true, index))
            return false;
        if (!mask.isContiguousMask())
            return fail(NOT_CONTIGUOUS + w[5]);
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_ROUTER)
            return fail("no router named " + w[1]);
        const std::string error = app.configureRouterInterface(*e, int(index), w[3], ip, mask);
        return error.empty() ? true : fail(error);
    }
    if (c == "move") {
        double x = 0, y = 0;
        if (w.size() != 4)
            return fail("usage: move D X Y");
        if (!numberArgument(w[2], "X", -MAX_COORDINATE, MAX_COORDINATE, true, x) ||
            !numberArgument(w[3], "Y", -MAX_COORDINATE, MAX_COORDINATE, true, y))
            return false;
        CWSElement* e = element(w[1]);
        if (!e)
            return fail("no element named " + w[1]);
        app.moveElement(*e, std::int32_t(x), std::int32_t(y));
        return true;
    }
    if (c == "interface") {
        IpAddress ip, mask;
        if (w.size() != 5 || !parseAddress(w[3], ip) || !parseAddress(w[4], mask))
            return fail("usage: interface R MAC|new IP MASK");
        if (!mask.isContiguousMask())
            return fail(NOT_CONTIGUOUS + w[4]);
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_ROUTER)
            return fail("no router named " + w[1]);
        const std::string offered = w[2] == "new" ? newMac() : std::string();
        const std::string error = app.addRouterInterface(*e, offered.empty() ? w[2] : offered, ip, mask, offered);
        return error.empty() ? true : fail(error);
    }
    if (c == "route") {
        IpAddress net, mask, hop;
        double index = 0;
        if (w.size() != 6 || !parseAddress(w[2], net) || !parseAddress(w[3], mask) || !parseAddress(w[4], hop))
            return fail("usage: route R NET MASK NEXTHOP IFINDEX");
        if (!mask.isContiguousMask())
            return fail(NOT_CONTIGUOUS + w[3]);
        if (!numberArgument(w[5], "IFINDEX", 0, MAX_INTERFACE_INDEX, true, index))
            return false;
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_ROUTER)
            return fail("no router named " + w[1]);
        const std::string error = app.addStaticRoute(*e, net, mask, hop, int(index));
        return error.empty() ? true : fail(error);
    }
    if (c == "no-route") {
        IpAddress net, mask, hop;
        double index = 0;
        if (w.size() != 6 || !parseAddress(w[2], net) || !parseAddress(w[3], mask) || !parseAddress(w[4], hop))
            return fail("usage: no-route R NET MASK NEXTHOP IFINDEX");
        if (!numberArgument(w[5], "IFINDEX", 0, MAX_INTERFACE_INDEX, true, index))
            return false;
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_ROUTER)
            return fail("no router named " + w[1]);
        const std::string error = app.removeStaticRoute(*e, net, mask, hop, int(index));
        return error.empty() ? true : fail(error);
    }
    if (c == "no-interface") {
        if (w.size() != 2)
            return fail("usage: no-interface R");
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_ROUTER)
            return fail("no router named " + w[1]);
        const std::string error = app.removeLastRouterInterface(*e);
        return error.empty() ? true : fail(error);
    }
    if (c == "services") {
        double flags = 0;
        if (w.size() != 3)
            return fail("usage: services H FLAGS");
        if (!numberArgument(w[2], "FLAGS", 0, MAX_SERVICE_FLAGS, true, flags))
            return false;
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_HOST)
            return fail("no host named " + w[1]);
        app.setHostServiceSet(*e, int(flags));
        letTimePass(0.0);
        return true;
    }
    if (c == "dhcp") {
        IpAddress first, mask, dns, gateway;
        if (w.size() != 6 || !parseAddress(w[2], first) || !parseAddress(w[3], mask) || !parseAddress(w[4], dns) ||
            !parseAddress(w[5], gateway))
            return fail("usage: dhcp H FIRST MASK DNS GATEWAY");
        if (!mask.isContiguousMask())
            return fail(NOT_CONTIGUOUS + w[3]);
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_HOST)
            return fail("no host named " + w[1]);
        const std::string error = app.configureDhcpServer(*e, first, mask, dns, gateway);
        return error.empty() ? true : fail(error);
    }
    if (c == "dns-record") {
        IpAddress address;
        if (w.size() != 4 || !parseAddress(w[3], address))
            return fail("usage: dns-record H NAME IP");
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_HOST)
            return fail("no host named " + w[1]);
        const std::string error = app.addDnsRecord(*e, w[2], address);
        return error.empty() ? true : fail(error);
    }
    if (c == "page") {
        if (w.size() < 4)
            return fail("usage: page H PATH TEXT");
        CWSElement* e = element(w[1]);
        if (!e || e->kind != KIND_HOST)
            return fail("no host named " + w[1]);
        std::string text = w[3];
        for (std::size_t i = 4; i < w.size(); ++i)
            text += " " + w[i];
        const std::string error = app.addWebPage(*e, w[2], text);
        return error.empty() ? true : fail(error);
    }
    if (c == "web")
        return cmdWeb(w);
    if (c == "idle")
        return cmdIdle(w);
    if (c == "screen") {
        if (!box())
            return fail("no console selected: use console D");
        out << screenText() << '\n';
        return true;
    }
    if (c == "speed")
        return cmdSpeed(w);
    if (c == "step")
        return cmdStep(w);
    if (c == "step-hide") {
        // Protocols whose frames neither count nor stop a step.
        static const std::set<std::string> known = {"ARP", "ICMP", "RIP", "STP", "DHCP", "DNS",
                                                    "TCP", "UDP", "IP",  "ETH"};
        std::set<std::string> hidden;
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (!known.count(w[i]))
                return fail("usage: step-hide [ARP|ICMP|RIP|STP|DHCP|DNS|TCP|UDP|IP|ETH ...]");
            hidden.insert(w[i]);
        }
        app.setHiddenProtocols(hidden);
        return true;
    }
    if (c == "pause" || c == "resume") {
        pacer().setPaused(c == "pause");
        if (c == "resume") {
            if (app.isStepping())
                app.leaveStepping(!scripted);
            std::vector<std::string> held;
            held.swap(deferred);
            for (const std::string& line : held)
                execute(line);
        }
        return true;
    }
    if (c == "wait") {
        double s = 0;
        if (w.size() != 2)
            return fail("usage: wait SECONDS");
        if (!numberArgument(w[1], "SECONDS", 0, MAX_WAIT_SECONDS, false, s))
            return false;
        return letTimePass(s) ? true : fail("interrupted");
    }
    if (c == "help") {
        out << cliHelpText();
        return true;
    }
    if (c == "log") {
        for (const std::string& l : logSink().drain())
            out << l << '\n';
        return true;
    }
    if (c == "open" || c == "save") {
        if (w.size() != 2)
            return fail("usage: " + c + " FILE");
        if (w[1].empty())
            return fail("FILE must not be empty");
        const std::string error = c == "open" ? app.open(w[1], scripted) : app.save(w[1]);
        if (!error.empty())
            return fail(error);
        if (c == "open")
            consoleElement = 0;
        return true;
    }
    if (c == "new") {
        app.newDocument(scripted);
        return true;
    }
    if (c == "quit") {
        quit = true;
        return true;
    }
    return fail("unknown command: " + c);
}

bool C_Cli::cmdAdd(const std::vector<std::string>& w)
{
    static const std::pair<const char*, int> kinds[] = {
        {"host", KIND_HOST}, {"hub", KIND_HUB}, {"switch", KIND_SWITCH}, {"mswitch", KIND_MANAGED_SWITCH},
        {"router", KIND_ROUTER}};
    if (w.size() != 2 && w.size() != 4)
        return fail("usage: add host|hub|switch|mswitch|router [X Y]");
    int kind = -1;
    for (auto& [name, k] : kinds)
        if (w[1] == name)
            kind = k;
    double x = 0, y = 0;
    if (kind < 0)
        return fail("unknown element kind: " + w[1]);
    if (w.size() == 4 && (!numberArgument(w[2], "X", -MAX_COORDINATE, MAX_COORDINATE, true, x) ||
                          !numberArgument(w[3], "Y", -MAX_COORDINATE, MAX_COORDINATE, true, y)))
        return false;
    CWSElement& e = app.createElement(kind, int(x), int(y));
    bool made = false;
    for (int pass = 0; pass < DEVICE_WAIT_PASSES && !(made = app.hasDevice(e)); ++pass)
        if (!letTimePass(1.0))
            break;
    if (!made && !app.hasDevice(e)) {
        const std::string name = e.data.name;
        app.deleteElement(&e);
        return fail("the device of " + name + " was not made");
    }
    out << e.data.name << '\n';
    return true;
}

bool C_Cli::cmdConnect(const std::vector<std::string>& w)
{
    if (w.size() != 3)
        return fail("usage: connect A[:IF] B[:IF]");
    CWSElement* ends[2];
    int ports[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        std::string name = w[1 + i];
        const auto colon = name.find(':');
        if (colon != std::string::npos) {
            double p = 0;
            if (!numberArgument(name.substr(colon + 1), "IF", 0, MAX_INTERFACE_INDEX, true, p))
                return false;
            ports[i] = int(p);
            name = name.substr(0, colon);
        }
        ends[i] = element(name);
        if (!ends[i])
            return fail("no element named " + name);
        if (ends[i]->kind == KIND_ROUTER && ports[i] < 0)
            return fail("a router end must name its interface: " + name + ":IF");
    }
    std::string error;
    CWSConnection* c = app.connectElements(ends[0]->number, ends[1]->number, ports[0], ports[1], &error);
    if (!c)
        return fail(error);
    letTimePass(1.0);
    out << ends[0]->data.name << ':' << c->firstPort << ' ' << ends[1]->data.name << ':' << c->secondPort << '\n';
    return true;
}

bool C_Cli::cmdDelete(const std::vector<std::string>& w)
{
    if (w.size() != 2 && w.size() != 3)
        return fail("usage: delete A | delete A B");
    CWSElement* a = element(w[1]);
    if (!a)
        return fail("no element named " + w[1]);
    if (w.size() == 2) {
        app.deleteElement(a);
        return true;
    }
    CWSElement* b = element(w[2]);
    if (!b)
        return fail("no element named " + w[2]);
    CWSConnection* c = cableBetween(a, b);
    if (!c)
        return fail("no cable between " + w[1] + " and " + w[2]);
    app.deleteConnection(c);
    return true;
}

bool C_Cli::cmdDevices()
{
    for (auto& e : app.document().elements) {
        if (!e->isDevice())
            continue;
        std::string addresses;
        std::shared_ptr<ElementSlot> slot = e->slot;
        simulationCall([&] {
            if (C_Device* d = slot->device)
                for (int i = 0; i < d->getInterfaceCount(); ++i) {
                    C_Interface* in = d->getInterface(i);
                    if (e->kind != KIND_HOST && e->kind != KIND_ROUTER) {
                        addresses = in->getMac() + " x" + std::to_string(d->getInterfaceCount());
                        break;
                    }
                    addresses += (i ? " " : "") + std::to_string(i) + ":" + ipText(in->getIp()) + "/" +
                                 ipText(in->getIpMask()) + "/" + in->getMac();
                }
        });
        out << e->number << ' ' << kindText(e->kind) << ' ' << e->data.name << ' ' << addresses << '\n';
    }
    return true;
}

bool C_Cli::cmdSniffer(const std::vector<std::string>& w)
{
    if (w.size() < 4)
        return fail("usage: sniffer A B start|stop|count|show [I]|save FILE");
    CWSElement* a = element(w[1]);
    CWSElement* b = element(w[2]);
    if (!a || !b)
        return fail("no such elements");
    CWSConnection* c = cableBetween(a, b);
    if (!c)
        return fail("no cable between " + w[1] + " and " + w[2]);
    const std::string& what = w[3];
    if (what == "save") {
        if (w.size() != 5)
            return fail("usage: sniffer A B save FILE");
        const std::string error = app.saveSniffer(*c, w[4]);
        return error.empty() ? true : fail(error);
    }
    double index = -1;
    if (w.size() == 5 && !numberArgument(w[4], "I", 1, MAX_RECORD_NUMBER, true, index))
        return false;
    std::string error;
    std::vector<std::string> lines;
    std::shared_ptr<ElementSlot> slot = c->slot;
    simulationCall([&] {
        C_Connection* cable = slot->connection;
        if (!cable) {
            error = "the cable is not made yet";
            return;
        }
        C_Sniffer& s = cable->getSniffer();
        if (what == "start") {
            if (s.isCapturing())
                error = "already capturing";
            else
                s.startCapture();
        } else if (what == "stop") {
            if (!s.isCapturing())
                error = "not capturing";
            else
                s.stopCapture();
        } else if (what == "count") {
            lines.push_back(std::to_string(s.getCount()));
        } else if (what == "show") {
            for (int i = 0; i < s.getCount(); ++i) {
                if (index >= 1 && i != int(index) - 1)
                    continue;
                CaptureRecord r;
                if (s.getRecord(i, r) == 0)
                    lines.push_back(recordLine(i, r));
            }
        } else {
            error = "usage: sniffer A B start|stop|count|show [I]|save FILE";
        }
    });
    if (!error.empty())
        return fail(error);
    for (const std::string& l : lines)
        out << l << '\n';
    return true;
}

bool C_Cli::cmdCapture(const std::vector<std::string>& w)
{
    static const char* usage = "usage: capture A B FILE|stop, capture all FILE|stop";
    std::string error, summary;
    if (w.size() == 3 && w[1] == "all") {
        error = w[2] == "stop" ? app.stopRecordingAll(&summary) : app.recordAll(w[2]);
    } else if (w.size() == 4) {
        CWSElement* a = element(w[1]);
        CWSElement* b = element(w[2]);
        if (!a || !b)
            return fail("no such elements");
        CWSConnection* c = cableBetween(a, b);
        if (!c)
            return fail("no cable between " + w[1] + " and " + w[2]);
        error = w[3] == "stop" ? app.stopRecording(*c, &summary) : app.recordCable(*c, w[3]);
    } else {
        return fail(usage);
    }
    if (!error.empty())
        return fail(error);
    if (!summary.empty())
        out << summary << '\n';
    return true;
}

bool C_Cli::cmdStep(const std::vector<std::string>& w)
{
    double count = 1;
    if (w.size() > 2)
        return fail("usage: step [N]");
    if (w.size() == 2 && !numberArgument(w[1], "N", 1, MAX_STEP_FRAMES, true, count))
        return false;
    // The gate holds the clock while stepping; a paused pacer would hold the step.
    pacer().setPaused(false);
    const StepResult r = app.stepFrames(int(count));
    for (const FrameEvent& e : r.events)
        out << frameLine(e) << '\n';
    switch (r.end) {
    case StepResult::FRAMES:
        break;
    case StepResult::NOTHING:
        out << "nothing to step: no frame is going to be sent\n";
        break;
    case StepResult::HORIZON:
        out << "no further frame within " << int(STEP_HORIZON / NS) << " s\n";
        break;
    case StepResult::STOPPED:
        return fail("the simulation is not running");
    }
    return true;
}

bool C_Cli::cmdSpeed(const std::vector<std::string>& w)
{
    if (w.size() != 2)
        return fail("usage: speed N|max");
    std::string error;
    const double factor = parseSpeed(w[1], &error);
    if (factor == 0)
        return fail(error);
    pacer().setSpeed(factor);
    return true;
}

namespace {
// Raw terminal input for the time of a console session.
class RawTerminal {
public:
    RawTerminal()
    {
        ok = ::tcgetattr(STDIN_FILENO, &saved) == 0;
        if (!ok)
            return;
        termios raw = saved;
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~tcflag_t(IXON | ICRNL);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~RawTerminal()
    {
        if (ok)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }

private:
    termios saved{};
    bool ok = false;
};

constexpr char CTRL_RIGHT_BRACKET = 29;
}  // namespace

void C_Cli::attachTerminal()
{
    CConsoleBox* b = box();
    if (!b)
        return;
    RawTerminal raw;
    std::string shown = b->text();
    std::cout << "\r\n(console; Ctrl+] returns)\r\n" << shown << std::flush;
    auto render = [&] {
        app.frontEndEvents().deliver();
        const std::string& now = b->text();
        if (now == shown)
            return;
        std::size_t p = 0;
        while (p < now.size() && p < shown.size() && now[p] == shown[p])
            ++p;
        if (p == shown.size()) {
            std::cout << now.substr(p);
        } else if (shown.find('\n', p) == std::string::npos) {
            // Only the last line changed: draw it again.
            const std::size_t lineStart = shown.rfind('\n', p == 0 ? 0 : p - 1);
            const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
            std::cout << "\r\033[K" << now.substr(from);
        } else {
            std::cout << "\r\n" << now.substr(p);
        }
        std::cout << std::flush;
        shown = now;
    };
    while (!interrupted()) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 30) > 0) {
            char buf[64];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i) {
                const char c = buf[i];
                if (c == CTRL_RIGHT_BRACKET) {
                    std::cout << "\r\n" << std::flush;
                    return;
                }
                if (c == '\033' && i + 2 < n && buf[i + 1] == '[') {
                    const char k = buf[i + 2];
                    if (k == 'A')
                        b->pressKey(ConsoleKey::up);
                    else if (k == 'B')
                        b->pressKey(ConsoleKey::down);
                    else if (k == '3' && i + 3 < n && buf[i + 3] == '~') {
                        b->pressKey(ConsoleKey::deleteKey);
                        ++i;
                    }
                    i += 2;
                    continue;
                }
                if (c == '\n' || c == '\r')
                    b->typeChar(CConsoleBox::KEY_ENTER);
                else if (c == 127)
                    b->typeChar(CConsoleBox::KEY_BACKSPACE);
                else
                    b->typeChar(c);
            }
        }
        render();
    }
}

bool C_Cli::cmdWeb(const std::vector<std::string>& w)
{
    if (w.size() != 2 && w.size() != 3)
        return fail("usage: web H [ADDRESS]");
    CWSElement* e = element(w[1]);
    if (!e || e->kind != KIND_HOST)
        return fail("no host named " + w[1]);
    const std::string address = w.size() == 3 ? w[2] : C_Application::defaultWebAddress();
    auto last = std::make_shared<int>(1);
    auto page = std::make_shared<std::string>();
    auto statuses = std::make_shared<std::vector<std::string>>();
    const bool started = app.webFetch(*e, address, [last, page, statuses](int code, const std::string& text) {
        *last = code;
        statuses->push_back(webStatusText(code));
        if (code == 0)
            *page = text;
    });
    if (!started)
        return fail("HTTP client service is not running on this machine");
    out << "Finding server...\n";
    // The last status: OK or an error (the fetch may report 5 on its way).
    constexpr double STEP = 0.1, LIMIT = 60;
    for (double waited = 0; waited < LIMIT; waited += STEP) {
        app.frontEndEvents().deliver();
        if (*last <= 0)
            break;
        if (!letTimePass(STEP))
            return fail("interrupted");
    }
    app.frontEndEvents().deliver();
    for (const std::string& s : *statuses)
        out << s << '\n';
    if (*last > 0)
        return fail("no answer from the web client");
    if (*last == 0)
        out << *page << '\n';
    return true;
}

bool C_Cli::cmdExpect(bool onScreen, const std::string& line)
{
    // The text is the rest of the line after one blank, blanks and all.
    const std::size_t word = line.find_first_not_of(" \t");
    const std::size_t end = line.find(' ', word);
    const std::string wanted = end == std::string::npos ? std::string() : line.substr(end + 1);
    bool found = false;
    if (onScreen) {
        found = screenText().find(wanted) != std::string::npos;
    } else {
        found = logSink().contains(wanted);
    }
    if (found)
        return true;
    out << "error: expected \"" << wanted << "\"" << (onScreen ? " on the console" : " in the log") << '\n';
    ++failed;
    return false;
}
