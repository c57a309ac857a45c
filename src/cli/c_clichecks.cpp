// Grading checks and the machine-readable listings of kelvaran-cli.
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/c_eventqueue.h"
#include "base/consoletexts.h"
#include "cli/c_cli.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"

namespace {
std::string dotted(IpAddress a)
{
    return std::to_string(a.octet(0)) + "." + std::to_string(a.octet(1)) + "." + std::to_string(a.octet(2)) + "." +
           std::to_string(a.octet(3));
}

// Accepts four decimal parts of 0 to 255 each; `out` is written only on success, so a caller may
// try another reading of the same text after a failure.
bool readAddress(const std::string& text, IpAddress& out)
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

// The mask of a prefix length, 0 to 32.
IpAddress prefixMask(int length)
{
    // Length 0 has its own case because shifting a 32-bit value by 32 is undefined in C++. For 26
    // the shift is by 6, giving 0xFFFFFFC0, which is 255.255.255.192.
    const std::uint32_t bits = length == 0 ? 0 : ~std::uint32_t(0) << (32 - length);
    return IpAddress(std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits));
}

int prefixLength(IpAddress mask)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        for (int b = 7; b >= 0; --b)
            n += (mask.octet(i) >> b) & 1;
    return n;
}

// NET/LEN or NET/MASK.
bool readNetwork(const std::string& text, IpAddress& net, IpAddress& mask)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || !readAddress(text.substr(0, slash), net))
        return false;
    const std::string tail = text.substr(slash + 1);
    if (readAddress(tail, mask))
        return mask.isContiguousMask();
    // At most two characters, all digits, so std::stoi below can neither throw nor overflow; what
    // remains to refuse is 33 to 99.
    if (tail.empty() || tail.size() > 2 || tail.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int length = std::stoi(tail);
    if (length > 32)
        return false;
    mask = prefixMask(length);
    return true;
}

// The text after the first `count` words of the line, blanks and all.
std::string textAfterWords(const std::string& line, int count)
{
    // Each round skips the blanks before a word and then the word itself, leaving `i` on the blank
    // behind it. A line that ends before or right after the last counted word gives an empty text.
    std::size_t i = 0;
    for (int n = 0; n < count; ++n) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos)
            return {};
        i = line.find_first_of(" \t", i);
        if (i == std::string::npos)
            return {};
    }
    // Drops just the one blank that ends the last word, so further blanks belong to the text:
    // "check a log  up" with count 3 gives " up".
    return line.substr(i + 1);
}

// How long a reach check lets its ping run at most (simulated seconds).
constexpr double REACH_LIMIT = 120;
}  // namespace

void C_Cli::setScript(const std::string& path)
{
    // "-" leaves both names empty, so scriptPath() then returns paths as typed. A path without a
    // folder part, such as "lab.txt", also gives an empty scriptFolder, while "labs/a.txt" gives
    // "labs".
    scriptName = path == "-" ? std::string() : path;
    scriptFolder = path == "-" ? std::string() : std::filesystem::path(path).parent_path().string();
}

std::string C_Cli::scriptPath(const std::string& path) const
{
    // Absolute and empty paths pass through unchanged; with the folder "labs", "net.txt" becomes
    // net.txt inside labs.
    if (scriptFolder.empty() || path.empty() || std::filesystem::path(path).is_absolute())
        return path;
    return (std::filesystem::path(scriptFolder) / path).string();
}

// Counts from the recorded results, so a check refused for its usage, which is never recorded,
// does not count here.
int C_Cli::failedChecks() const
{
    int n = 0;
    for (const CheckResult& c : checks)
        n += c.passed ? 0 : 1;
    return n;
}

// Stores a length, not a copy of the text: checkConsole() later takes what lies beyond this
// offset. With no console selected the mark goes back to 0.
void C_Cli::markTyped()
{
    CConsoleBox* b = box();
    typedMark = b ? b->text().size() : 0;
}

// Each kind's helper returns a reason, and an empty one means the check passed. A reason that
// starts with "usage: " is the helpers' signal for a malformed argument, so the wording of their
// messages matters: an outcome of the lab must not start that way.
bool C_Cli::cmdCheck(const CliLine& l)
{
    static const char* usage =
        "usage: check NAME reach H IP | route R NET/LEN [connected|static|rip] | "
        "address H IP [MASK] | service H SERVICE | log TEXT | console TEXT";
    const std::vector<std::string>& w = l.words;
    if (w.size() < 3)
        return fail(usage);
    const std::string& kind = w[2];
    std::string reason;
    if (kind == "log" || kind == "console") {
        // Taken from the raw line rather than from `words`, so quotes and runs of blanks in the
        // wanted text survive. The three words skipped are the command, the check's name and the
        // kind.
        const std::string text = textAfterWords(l.text, 3);
        if (text.empty())
            return fail("usage: check NAME " + kind + " TEXT");
        if (kind == "console")
            reason = checkConsole(text);
        else if (!C_Application::logContains(text))
            reason = "no log line contains \"" + text + "\"";
    } else {
        // Every other kind takes words: the usage errors are command errors.
        if (kind == "reach" && w.size() == 5)
            reason = checkReach(w);
        else if (kind == "route" && (w.size() == 5 || w.size() == 6))
            reason = checkRoute(w);
        else if (kind == "address" && (w.size() == 5 || w.size() == 6))
            reason = checkAddress(w);
        else if (kind == "service" && w.size() == 5)
            reason = checkService(w);
        else
            return fail(usage);
        // A malformed argument is an error of the command, not of the lab.
        if (reason.rfind("usage: ", 0) == 0)
            return fail(reason);
    }
    // Reached only by checks that were well formed, so the reports list outcomes and no usage
    // errors. The document name is stored with each result because a script may open another
    // document later.
    checks.push_back({document, w[1], kind, reason.empty(), reason});
    if (reason.empty()) {
        out << "PASS " << w[1] << '\n';
        return true;
    }
    out << "FAIL " << w[1] << ": " << reason << '\n';
    // A failed check prints a FAIL line instead of going through fail(), so it is added to
    // failures() here.
    ++failed;
    return false;
}

// Types a real ping into the device's own console and reads the answer from the console's text, so
// simulated time passes while the check runs. The console may be another than the selected one.
std::string C_Cli::checkReach(const std::vector<std::string>& w)
{
    IpAddress target;
    if (!readAddress(w[4], target))
        return "usage: check NAME reach H IP (IP: a dotted address)";
    CWSElement* e = app.document().findByName(w[3]);
    if (!e || (e->kind != KIND_HOST && e->kind != KIND_ROUTER))
        return "no host or router named " + w[3];
    C_ConsoleDlg* dlg = app.openConsole(*e);
    CConsoleBox* b = dlg ? dlg->box() : nullptr;
    if (!b)
        return "the console of " + w[3] + " cannot be opened";
    // Events still waiting are delivered first, so that isBusy() and the text length taken below
    // reflect everything that has already happened.
    app.frontEndEvents().deliver();
    if (b->isBusy())
        return "the console of " + w[3] + " is busy";
    // Output before this offset belongs to earlier commands; without it an old reply from the same
    // address would pass the check.
    const std::size_t from = b->text().size();
    for (char c : "ping " + dotted(target))
        b->typeChar(c);
    b->typeChar(CConsoleBox::KEY_ENTER);
    constexpr double STEP = 0.1;
    app.frontEndEvents().deliver();
    // Time runs in slices of 0.1 s with the events delivered after each, so the loop ends soon
    // after the ping does. A ping that never ends is given up after about 1200 slices.
    for (double waited = 0; waited < REACH_LIMIT && b->isBusy(); waited += STEP) {
        if (!letTimePass(STEP))
            return "interrupted";
        app.frontEndEvents().deliver();
    }
    const std::string& text = b->text();
    // If the text has become shorter than it was at the start, the offset no longer fits and all
    // that is left is searched.
    const std::string output = text.size() >= from ? text.substr(from) : text;
    if (output.find(consoleText(ConsoleText::PingReplyFrom) + dotted(target) + ":") != std::string::npos)
        return {};
    if (b->isBusy())
        return "ping " + dotted(target) + " from " + w[3] + " did not end";
    return "no reply from " + dotted(target) + " to a ping from " + w[3];
}

std::string C_Cli::checkRoute(const std::vector<std::string>& w)
{
    std::string sources;
    // Without a source word there is nothing to verify, so `known` starts true. With one, the loop
    // must find it among routeSources(), while it also builds the "a|b|c" list for the usage text.
    bool known = w.size() != 6;
    for (const char* s : C_Application::routeSources()) {
        sources += (sources.empty() ? "" : "|") + std::string(s);
        known = known || w[5] == s;
    }
    IpAddress net, mask;
    if (!readNetwork(w[4], net, mask))
        return "usage: check NAME route R NET/LEN [" + sources + "] (NET/MASK also)";
    const std::string wanted = w.size() == 6 ? w[5] : std::string();
    if (!known)
        return "usage: check NAME route R NET/LEN [" + sources + "]";
    CWSElement* e = app.document().findByName(w[3]);
    if (!e || (e->kind != KIND_HOST && e->kind != KIND_ROUTER))
        return "no router named " + w[3];
    const std::string shown = dotted(net) + "/" + std::to_string(prefixLength(mask));
    const char* found = nullptr;
    for (const C_Application::RouteView& r : app.routesOf(*e))
        if (r.valid && r.network == net && r.mask == mask) {
            if (wanted.empty() || wanted == r.source)
                return {};
            // The right network with another source does not end the search, since a later entry
            // may still match; the source is kept to make the failure message more precise.
            found = r.source;
        }
    if (found)
        return w[3] + " has a " + found + " route to " + shown + ", not a " + wanted + " one";
    return w[3] + " has no route to " + shown;
}

// Passes as soon as one interface has the address, and the mask too if one was given. Until then
// it gathers every interface's address and mask, so the failure message shows what the device
// really has.
std::string C_Cli::checkAddress(const std::vector<std::string>& w)
{
    IpAddress ip, mask;
    if (!readAddress(w[4], ip) || (w.size() == 6 && !readAddress(w[5], mask)))
        return "usage: check NAME address H IP [MASK]";
    CWSElement* e = app.document().findByName(w[3]);
    if (!e || (e->kind != KIND_HOST && e->kind != KIND_ROUTER))
        return "no host or router named " + w[3];
    std::string has;
    for (const C_Application::InterfaceView& in : app.interfacesOf(*e)) {
        if (in.ip == ip && (w.size() == 5 || in.mask == mask))
            return {};
        has += (has.empty() ? "" : ", ") + dotted(in.ip) + " " + dotted(in.mask);
    }
    const std::string wanted = w.size() == 6 ? dotted(ip) + " " + dotted(mask) : dotted(ip);
    return w[3] + " has " + (has.empty() ? std::string("no address") : has) + ", not " + wanted;
}

std::string C_Cli::checkService(const std::vector<std::string>& w)
{
    int bit = 0;
    // "http-" is accepted in place of "web-": "http-server" is compared as "web-server". The bit
    // stays 0 for an unknown name, which is how the usage error below is detected.
    for (const auto& [name, b] : C_Application::serviceNames())
        if (w[4] == name || (w[4].rfind("http-", 0) == 0 && name == "web-" + w[4].substr(5)))
            bit = b;
    if (bit == 0)
        return "usage: check NAME service H dhcp-client|dhcp-server|dns-client|dns-server|web-client|web-server";
    CWSElement* e = app.document().findByName(w[3]);
    if (!e || e->kind != KIND_HOST)
        return "no host named " + w[3];
    // A negative result means that the device is not made, so it has to be sorted out before the
    // bit test: in two's complement -1 has every bit set and would seem to run every service.
    const int running = app.runningServices(*e);
    if (running < 0)
        return w[3] + " is not made";
    return (running & bit) ? std::string() : w[3] + " does not run the " + w[4];
}

std::string C_Cli::checkConsole(const std::string& text)
{
    CConsoleBox* b = box();
    if (!b)
        return "no console selected";
    // Output still waiting in the event queue has to reach the console before its text is read.
    app.frontEndEvents().deliver();
    const std::string& all = b->text();
    // Text the console cleared or scrolled away: look at all that is left.
    std::string after = typedMark <= all.size() ? all.substr(typedMark) : all;
    std::string screen;
    // Folds each CR LF pair to a single LF, so "a\r\nb" is searched as "a\nb"; a CR not followed
    // by LF is kept.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!(after[i] == '\r' && i + 1 < after.size() && after[i + 1] == '\n'))
            screen += after[i];
    // The text as typed, or the console's forms it names in the active language.
    if (screen.find(text) != std::string::npos || screen.find(inLanguage(text, activeLanguage())) != std::string::npos)
        return {};
    return "the console shows no \"" + text + "\" after the last command typed";
}

// Lists invalid routes too, marked at the end of the line, whereas checkRoute() passes over them.
bool C_Cli::cmdRoutes(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    const bool json = w.size() == 3 && w[2] == "--json";
    if (w.size() != 2 && !json)
        return fail("usage: routes D [--json]");
    CWSElement* e = element(w[1]);
    if (!e)
        return false;
    if (e->kind != KIND_HOST && e->kind != KIND_ROUTER)
        return fail(w[1] + " has no route table");
    if (json) {
        routesJson(*e);
        return true;
    }
    for (const C_Application::RouteView& r : app.routesOf(*e))
        out << dotted(r.network) << '/' << prefixLength(r.mask) << " via " << dotted(r.nextHop) << " if "
            << r.interfaceIndex << ' ' << r.source << " metric " << r.metric << (r.valid ? "" : " invalid") << '\n';
    return true;
}

// The text form gives address and MAC only; the remaining lifetime of an entry is in the JSON
// form.
bool C_Cli::cmdArp(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    const bool json = w.size() == 3 && w[2] == "--json";
    if (w.size() != 2 && !json)
        return fail("usage: arp D [--json]");
    CWSElement* e = element(w[1]);
    if (!e)
        return false;
    if (e->kind != KIND_HOST && e->kind != KIND_ROUTER)
        return fail(w[1] + " has no ARP cache");
    if (json) {
        arpJson(*e);
        return true;
    }
    for (const C_Application::ArpView& a : app.arpOf(*e))
        out << dotted(a.ip) << ' ' << a.mac << '\n';
    return true;
}

// Takes any kind of element, unlike routes and arp, and prints one line per reason with its count;
// an element without drops prints nothing and still succeeds.
bool C_Cli::cmdDrops(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 2)
        return fail("usage: drops D");
    CWSElement* e = element(w[1]);
    if (!e)
        return false;
    for (const C_Application::DropView& d : app.dropsOf(*e))
        out << d.reason << ' ' << d.count << '\n';
    return true;
}

// ordered_json keeps the keys in the order they are assigned, so the output has a stable layout
// that scripts can compare. Elements that are not devices are left out.
void C_Cli::devicesJson()
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& e : app.document().elements) {
        if (!e->isDevice())
            continue;
        nlohmann::ordered_json device;
        device["number"] = e->number;
        device["kind"] = cliKindName(e->kind);
        device["name"] = e->data.name;
        device["made"] = app.hasDevice(*e);
        nlohmann::ordered_json interfaces = nlohmann::ordered_json::array();
        // The index is the position in interfacesOf(), counted from 0.
        int index = 0;
        for (const C_Application::InterfaceView& in : app.interfacesOf(*e)) {
            nlohmann::ordered_json i;
            i["index"] = index++;
            i["mac"] = in.mac;
            // Other kinds of device list their interfaces with index and MAC but without the
            // address keys, so a reader must not expect `ip` and `mask` everywhere.
            if (e->kind == KIND_HOST || e->kind == KIND_ROUTER) {
                i["ip"] = dotted(in.ip);
                i["mask"] = dotted(in.mask);
            }
            interfaces.push_back(std::move(i));
        }
        device["interfaces"] = std::move(interfaces);
        if (e->kind == KIND_HOST) {
            device["gateway"] = dotted(app.gatewayOf(*e));
            const int running = app.runningServices(*e);
            nlohmann::ordered_json services = nlohmann::ordered_json::array();
            // The test for a positive value keeps a negative result, a device not made, from
            // matching every bit; such a host gets an empty list.
            for (const auto& [name, bit] : C_Application::serviceNames())
                if (running > 0 && (running & bit))
                    services.push_back(name);
            device["services"] = std::move(services);
        }
        list.push_back(std::move(device));
    }
    out << list.dump(2) << '\n';
}

// Adds the administrative `distance`, which the text listing lacks, and gives the mask both dotted
// and as a prefix length. An empty table prints an empty array, so the output is valid JSON either
// way.
void C_Cli::routesJson(const CWSElement& e)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const C_Application::RouteView& r : app.routesOf(e)) {
        nlohmann::ordered_json route;
        route["network"] = dotted(r.network);
        route["mask"] = dotted(r.mask);
        route["prefix"] = prefixLength(r.mask);
        route["nextHop"] = dotted(r.nextHop);
        route["interface"] = r.interfaceIndex;
        route["source"] = r.source;
        route["metric"] = r.metric;
        route["distance"] = r.distance;
        route["valid"] = r.valid;
        list.push_back(std::move(route));
    }
    out << list.dump(2) << '\n';
}

// Entries keep the order of arpOf(), the same as in the text listing, and an empty cache gives an
// empty array.
void C_Cli::arpJson(const CWSElement& e)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const C_Application::ArpView& a : app.arpOf(e)) {
        nlohmann::ordered_json entry;
        entry["ip"] = dotted(a.ip);
        entry["mac"] = a.mac;
        entry["expiresIn"] = a.expiresIn;
        list.push_back(std::move(entry));
    }
    out << list.dump(2) << '\n';
}
