/*
 * Carries out the text commands of a command-line front end to a network simulation. Each line
 * goes through execute, which strips comments, holds lines back while the clock is paused in a
 * script, and passes the rest through recordAndDispatch to dispatch, where one table of commands
 * picks the handler. Handlers check their words, find devices by name and call the application
 * object. A failure goes through fail, which prints the reason and counts it, so a handler just
 * returns its result. Commands that need simulated time use letTimePass, which ends early on an
 * interrupt or a memory pause. The rest is the help text, the printing of stepped frames and a raw
 * terminal session with one device's console.
 */
#include "cli/c_cli.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <set>
#include <sstream>

#include "app/c_eventqueue.h"
#include "app/c_sniffertext.h"
#include "base/consoletexts.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "document/c_macpool.h"

namespace {
// Nanoseconds in a second. The commands take seconds, while the clock calls take nanoseconds, so
// letTimePass multiplies by this on the way in.
constexpr double NS = 1e9;
// How many refresh passes an `add` waits for its device.
constexpr int DEVICE_WAIT_PASSES = 3;
// The largest memory limit the command takes, MB (a terabyte).
constexpr double MAX_MEMORY_LIMIT_MB = 1024.0 * 1024.0;
// Ends in a colon and a blank because contiguous() appends the mask as it was typed.
const std::string NOT_CONTIGUOUS = "the mask is not contiguous: ";
// A cable can be in the document before the simulation has it; the sniffer command answers with
// this when its calls on the cable's slot return false.
const char* const CABLE_NOT_MADE = "the cable is not made yet";

// The line up to a '#' that starts it or follows a blank outside double
// quotes: the rest is a comment.
std::string withoutComment(const std::string& line)
{
    // Flips at each double quote, so a '#' between quotes is kept: page H / "a # b" # note becomes
    // page H / "a # b". After a quote that is not closed, the rest of the line counts as quoted
    // and no comment is found in it.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            // The blanks before the '#' go too, so "wait 5   # rest" gives "wait 5". A line that
            // is nothing but a comment gives an empty string, which execute passes over.
            std::size_t end = i;
            while (end > 0 && std::isspace(static_cast<unsigned char>(line[end - 1])))
                --end;
            return line.substr(0, end);
        }
    }
    // Without a comment the line is returned untouched, trailing blanks included: the commands
    // that type text into a console send those as well.
    return line;
}

// Splits at blanks alone and gives quotes no meaning. execute needs just the first word from it,
// and the commands marked asTyped get these words, since their text may hold a single unpaired
// quote.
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
    // On a false return the words read before the open quote are still in here, so a caller must
    // not use them then.
    words.clear();
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i == line.size())
            return true;
        std::string word;
        // A word runs to the next blank outside quotes, so quoted and bare parts join: a"b c"d is
        // the one word ab cd.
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
        // Pushed even when empty, which is how "" becomes an empty word instead of vanishing and
        // shifting the words after it.
        words.push_back(std::move(word));
    }
}

// True only when the whole text is one finite number. strtod stops at the first character it
// cannot use, so "5x" leaves end at the x and fails; "inf" and "nan" are read but then refused by
// isfinite. An empty text needs its own test, because end then already points at the closing zero.
// The value is written even on a false return.
bool parseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(value);
}

// Fifteen digits keep the limits readable in messages: the default of six would show 2147483647 as
// 2.14748e+09. Whole values print without a decimal point.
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
// 63 is 111111 in binary, so a value that sets a bit above the lowest six is refused before it
// reaches a host.
constexpr double MAX_SERVICE_FLAGS = 63;
// The largest 32-bit signed integer, so a record number that passes the check also fits an int.
constexpr double MAX_RECORD_NUMBER = 2147483647;

// Shared by the whole program, not held per C_Cli object. It is atomic so that it can be set from
// outside the code that is waiting; letTimePass and attachTerminal look at it between their
// slices.
std::atomic<bool> interruptRequested{false};
// Set when the memory guard paused the clock: the running wait ends.
std::atomic<bool> memoryHeld{false};

// The stop condition handed to runClockFor. letTimePass asks it once more afterwards to tell a
// wait that was cut short from one that was not.
bool waitEnds()
{
    return interruptRequested.load() || memoryHeld.load();
}

// Any dotted quad, 0.0.0.0 included.
bool parseAddress(const std::string& text, IpAddress& out)
{
    // Four runs of one to three digits between three dots, each at most
    // 255 (no sign, blank or overlong number that could wrap).
    int parts[4] = {};
    // part is the index of the current run and digits its length so far. A dot is accepted only
    // after at least one digit and only three times, so ".1.2.3", "1..2.3" and a fourth dot all
    // end in the return false below.
    int part = 0, digits = 0;
    for (const char c : text) {
        if (c == '.' && digits > 0 && part < 3) {
            ++part;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            // At most three digits are taken, so a part never exceeds 999 and cannot overflow; the
            // test against 255 comes once the whole text is read.
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits;
        } else {
            return false;
        }
    }
    // Catches text that stops early: "10.0.0" ends with part 2, and "10.0.0." ends with part 3 but
    // no digit after the last dot.
    if (part != 3 || digits == 0)
        return false;
    for (int p : parts)
        if (p > 255)
            return false;
    // Written only on success, so a caller's preset address survives a bad text.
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

// The words from `from` on are dotted quads, read into `out` in order, and
// `after` more words follow them; false unless the line has exactly that
// many words and each of those is a dotted quad.
bool addressWords(const std::vector<std::string>& w, std::size_t from, std::initializer_list<IpAddress*> out,
                  std::size_t after = 0)
{
    // The exact count is tested first, so the loop below cannot read past the last word. For route
    // R NET MASK NEXTHOP IFINDEX the call uses from 2, three addresses and after 1, which makes 6
    // words. The words in `after` are counted but not read here.
    if (w.size() != from + out.size() + after)
        return false;
    std::size_t i = from;
    for (IpAddress* a : out)
        if (!parseAddress(w[i++], *a))
            return false;
    return true;
}
}  // namespace

// The result is the word the add command takes for the same kind, so what the devices command
// prints can be typed back. An unknown kind gives "?".
const char* cliKindName(int kind)
{
    switch (kind) {
    case KIND_HOST:
        return "host";
    case KIND_HUB:
        return "hub";
    case KIND_SWITCH:
        return "switch";
    case KIND_MANAGED_SWITCH:
        return "mswitch";
    case KIND_ROUTER:
        return "router";
    default:
        return "?";
    }
}

namespace {
// "[ARP|ICMP|...|ETH ...]": every protocol's short name.
const char* stepHideArguments()
{
    // Static because the command table keeps the bare pointer: a local string would leave it
    // dangling. The text is put together once, at the first call.
    static const std::string text = "[" + protocolNames("|") + " ...]";
    return text.c_str();
}
}  // namespace

const std::vector<CliCommand>& cliCommands()
{
    using C = C_Cli;
    // The one list behind both the help text and the dispatch. The two flags of a row are, in
    // order, needsTime (execute refuses or holds the command while the clock is paused) and
    // asTyped (dispatch passes the words without reading quotes). A new command needs a row here
    // with the right flags, and recordAndDispatch must be told if it is no input of the session.
    static const std::vector<CliCommand> commands = {
        {"add", "host|hub|switch|mswitch|router [X Y]", "add a device (and wait for it to be made)", true, false,
         &C::cmdAdd},
        {"connect", "A[:IF] B[:IF]", "join two devices with a cable (IF: the router interface or switch port)", true,
         false, &C::cmdConnect},
        {"delete", "A | A B", "delete a device with its cables, or the cable between two devices", false, false,
         &C::cmdDelete},
        {"copy", "D [D ...]", "copy devices with their settings and the cables among them", false, false, &C::cmdCopy},
        {"paste", "[DX DY]", "paste the copied devices as new ones (new names and MACs), moved by DX DY", true, false,
         &C::cmdPaste},
        {"devices", "[--json]", "list the devices with their addresses", false, false, &C::cmdDevices},
        {"move", "D X Y", "move a device on the workspace", false, false, &C::cmdMove},
        {"rename", "D NAME", "rename a device (a name another device has is refused)", false, false, &C::cmdRename},
        {"mac", "D MAC", "give a hub or switch a new MAC address", false, false, &C::cmdMac},
        {"host", "H NAME MAC IP MASK GATEWAY FLAGS", "set a host's properties and services (- keeps a value)", false,
         false, &C::cmdHost},
        {"interface", "R MAC|new IP MASK | R IF MAC IP MASK", "add an interface to a router, or change interface IF",
         false, false, &C::cmdInterface},
        {"route", "R NET MASK NEXTHOP IFINDEX", "add a static route to a router", false, false, &C::cmdRoute},
        {"no-route", "R NET MASK NEXTHOP IFINDEX", "remove a static route from a router", false, false, &C::cmdNoRoute},
        {"no-interface", "R", "remove a router's last interface (refused while it has a cable)", false, false,
         &C::cmdNoInterface},
        {"services", "H FLAGS", "give a host exactly these services", false, false, &C::cmdServices},
        {"dhcp", "H FIRST MASK DNS GATEWAY", "configure a host's DHCP server", false, false, &C::cmdDhcp},
        {"dns-record", "H NAME IP", "add a record to a host's DNS server", false, false, &C::cmdDnsRecord},
        {"page", "H PATH TEXT", "add a page to a host's web server", false, false, &C::cmdPage},
        {"web", "H [ADDRESS]", "fetch a page with a host's web client", true, false, &C::cmdWeb},
        {"console", "D", "select the console of a host or router (interactive: attach to it)", false, false,
         &C::cmdConsole},
        {"type", "TEXT", "type text into the selected console (\\t is Tab)", false, true, &C::cmdKeys},
        {"enter", "TEXT", "type text and Enter into the selected console", false, true, &C::cmdKeys},
        {"key", "enter|tab|up|down|delete|backspace|ctrl-c|ctrl-z", "press one key in the selected console", false,
         true, &C::cmdKeys},
        {"idle", "[SECONDS]", "let time pass until the selected console is no longer busy", true, false, &C::cmdIdle},
        {"screen", "", "print the selected console's text", false, false, &C::cmdScreen},
        {"expect", "TEXT", "fail unless the selected console shows TEXT", false, true, &C::cmdExpect},
        {"expect-log", "TEXT", "fail unless a log line contains TEXT", false, true, &C::cmdExpect},
        {"sniffer", "A B start|stop|count|show [I]|save FILE",
         "capture the frames on the cable between A and B; save them as pcapng", false, false, &C::cmdSniffer},
        {"capture", "A B FILE|stop | all FILE|stop",
         "record the frames of a cable, or of every cable, to a pcapng file", false, false, &C::cmdCapture},
        {"log", "", "print the log lines not printed yet", false, false, &C::cmdLog},
        {"routes", "D [--json]", "list the route table of a router or host (source: connected, static or rip)", false,
         false, &C::cmdRoutes},
        {"arp", "D [--json]", "list the ARP cache of a host or router", false, false, &C::cmdArp},
        {"drops", "D", "count the packets the device dropped, by reason", false, false, &C::cmdDrops},
        {"check",
         "NAME reach H IP | route R NET/LEN [connected|static|rip] | address H IP [MASK] | "
         "service H SERVICE | log TEXT | console TEXT",
         "check one thing and print PASS NAME or FAIL NAME: reason (a failed check does not stop a script)", true, true,
         &C::cmdCheck},
        {"wait", "SECONDS", "let simulated time pass", true, false, &C::cmdWait},
        {"speed", "N|max", "set the speed factor of the clock", false, false, &C::cmdSpeed},
        {"memory", "[LIMIT_MB|off]",
         "show the memory in use and its limit, or set the limit (the clock pauses past it)", false, false,
         &C::cmdMemory},
        {"pause", "", "stop the clock", false, false, &C::cmdPause},
        {"resume", "", "start the clock again, leaving stepping (a script then runs the commands held back)", false,
         false, &C::cmdResume},
        {"step", "[--why] [N]",
         "run until N more frames (default 1) are put on cables, print them and stop (--why: with what the devices "
         "decided)",
         false, false, &C::cmdStep},
        {"back", "[N]",
         "return to the frame N frames (default 1) before the present one: the document as opened runs again with "
         "the same commands",
         false, false, &C::cmdBack},
        {"reset", "", "return to the document as opened, its clock held at 0", false, false, &C::cmdReset},
        {"ping", "H IP", "send one echo request from a host or router, without a console", false, false, &C::cmdPing},
        {"step-hide", stepHideArguments(), "step over the frames of these protocols", false, false, &C::cmdStepHide},
        {"new", "", "start a new, empty topology", false, false, &C::cmdNew},
        {"open", "FILE", "open a topology document (quote a name with blanks)", false, false, &C::cmdOpen},
        {"save", "FILE", "save the topology document", false, false, &C::cmdSave},
        {"help", "", "list the commands", false, false, &C::cmdHelp},
        {"quit", "", "end kelvaran-cli", false, false, &C::cmdQuit},
    };
    return commands;
}

const std::vector<CliOption>& cliOptions()
{
    // An option without an argument has an empty string there, not a null pointer: cliHelpText
    // reads its first character.
    static const std::vector<CliOption> options = {
        {"--speed", "N|max", "speed factor of the simulated clock (0.001 to 1000000, or max)"},
        {"--lang", "sk|en",
         "language of the console output, the log and the messages of the model (default sk, or KELVARAN_LANG)"},
        {"--script", "FILE|-", "run the commands of FILE (- for standard input) with the clock held between them"},
        {"--log", "FILE|-", "append every log line to FILE (- for standard output)"},
        {"--log-json", "FILE|-", "append every log line to FILE as a JSON object a line (- for standard output)"},
        {"--init", "FILE", "run the commands of FILE before the prompt"},
        {"--report", "json|csv|tap FILE", "write every check's result to FILE when the run ends"},
        {"--grade", "CHECKS FILE.ntw...", "run the checks file on each document and print a table of the scores"},
        {"--version", "", "print the version and end"},
        {"--help", "", "print this help and end"},
    };
    return options;
}

std::string cliUsageText()
{
    return "usage: kelvaran-cli [--speed N|max] [--lang sk|en] [--script FILE|-] [--log FILE|-] [--log-json FILE|-]\n"
           "                    [--init FILE] [--report json|csv|tap FILE] [--] [FILE.ntw]\n"
           "       kelvaran-cli [--speed N|max] [--lang sk|en] [--report json|csv|tap FILE] --grade CHECKS "
           "FILE.ntw...\n"
           "       kelvaran-cli --help | --version\n";
}

std::string cliHelpText()
{
    std::ostringstream s;
    s << cliUsageText() << "\noptions (also as --option=VALUE; -- ends them):\n";
    for (const CliOption& o : cliOptions()) {
        // The first character of the argument text is zero when it is empty, and then no blank
        // follows the name. A form longer than the 44 columns is not cut; the blank written after
        // it still keeps it apart from the description.
        const std::string form = std::string(o.name) + (*o.argument ? " " : "") + o.argument;
        s << "  " << std::left << std::setw(44) << form << ' ' << o.description << '\n';
    }
    s << "\ncommands:\n";
    for (const CliCommand& c : cliCommands()) {
        const std::string form = std::string(c.name) + (*c.arguments ? " " : "") + c.arguments;
        s << "  " << std::left << std::setw(44) << form << ' ' << c.description << '\n';
    }
    return s.str();
}

// Returns 0 for a bad text, which cmdSpeed tests, so 0 must stay outside the accepted range. "max"
// is turned into the clock's own constant before the range check and is not measured against
// MAX_SPEED_FACTOR. The error pointer may be null.
double parseSpeed(const std::string& text, std::string* error)
{
    if (text == "max")
        return C_Application::MAX_CLOCK_SPEED;
    double factor = 0;
    if (parseNumber(text, factor) && factor >= MIN_SPEED_FACTOR && factor <= MAX_SPEED_FACTOR)
        return factor;
    if (error)
        *error = "N must be a number from " + numberText(MIN_SPEED_FACTOR) + " to " + numberText(MAX_SPEED_FACTOR) +
                 ", or max";
    return 0;
}

// Sets a flag and does nothing else. The running wait notices it at its next look, so the command
// ends through its normal error path and not in the middle of a step.
void C_Cli::interrupt()
{
    interruptRequested.store(true);
}

bool C_Cli::interrupted()
{
    return interruptRequested.load();
}

C_Cli::C_Cli(std::ostream& initOut, bool initScripted, std::ostream* log, std::ostream* jsonLog)
    : out(initOut), scripted(initScripted)
{
    // The streams are in place before the simulation writes its first line.
    streamLog(log);
    streamLogJson(jsonLog);
    C_Application::logToList();
    // The text is stored before the flag is raised, because a wait that the flag ends goes on to
    // ask waitFailure for that text.
    app.onMemoryPaused = [this](const std::string& text) {
        memoryNotice = text;
        memoryHeld.store(true);
    };
    // Comes last so that the memory callback above is in place before the simulation can use any
    // memory worth reporting.
    app.startSimulation(initScripted);
}

// The simulation stops while the streams are still attached, so lines it logs on the way down are
// still written. Only then are the streams detached, since the log callbacks hold bare pointers to
// streams this object does not own.
C_Cli::~C_Cli()
{
    app.stopSimulation();
    streamLog(nullptr);
    streamLogJson(nullptr);
}

// Sends each log line to the stream as well; null detaches it. The stream belongs to the caller
// and must live until it is detached, which the destructor does at the latest.
void C_Cli::streamLog(std::ostream* stream)
{
    if (!stream) {
        C_Application::teeLog(nullptr);
        return;
    }
    // A script's stream is flushed when the program ends; an interactive
    // session sees each line at once.
    const bool flushEachLine = !scripted;
    C_Application::teeLog([stream, flushEachLine](std::string_view line) {
        stream->write(line.data(), std::streamsize(line.size()));
        stream->put('\n');
        if (flushEachLine)
            stream->flush();
    });
}

// Works as streamLog does, for the lines in JSON form. The two are attached and detached
// independently, so either can be on without the other.
void C_Cli::streamLogJson(std::ostream* stream)
{
    if (!stream) {
        C_Application::teeLogJson(nullptr);
        return;
    }
    const bool flushEachLine = !scripted;
    C_Application::teeLogJson([stream, flushEachLine](std::string_view json) {
        stream->write(json.data(), std::streamsize(json.size()));
        stream->put('\n');
        if (flushEachLine)
            stream->flush();
    });
}

// In a script the message starts with its place, as in lab.txt:12: error: bad address. The return
// is always false, so that a handler can end with return fail(...). Each call adds one to the
// count of failures, so one mistake should reach it once.
bool C_Cli::fail(const std::string& message)
{
    if (!scriptName.empty() && scriptLine > 0)
        out << scriptName << ':' << scriptLine << ": ";
    out << "error: " << message << '\n';
    ++failed;
    return false;
}

// The application's calls answer with an error text that is empty on success; this turns such an
// answer into a handler's result.
bool C_Cli::result(const std::string& error)
{
    return error.empty() ? true : fail(error);
}

// Lets the given simulated time pass and returns false when it was cut short. While stepping, the
// time goes through stepFor and the frames are printed; otherwise the clock runs freely and
// front-end events are delivered on the way. After an interrupt it returns false before any time
// passes.
bool C_Cli::letTimePass(double seconds)
{
    if (interrupted())
        return false;
    // A memory pause that an earlier wait already met must not end this one at its start. The
    // notice text is left alone, so that execute can still report it.
    memoryHeld.store(false);
    if (app.isStepping()) {
        // In slices, so that the frames print as they pass and Ctrl+C is heard.
        constexpr double SLICE = 0.1;
        // The body runs at least once, so a wait of 0 seconds still makes one stepFor call and
        // prints what it brings. A wait of 0.25 s goes as 0.1, 0.1 and the remainder; the last
        // slice is `left` itself, so the subtraction ends at exactly 0.
        for (double left = seconds;;) {
            const double span = std::min(left, SLICE);
            const StepResult r = app.stepFor(span * NS);
            printStep(r);
            if (r.end == StepResult::STOPPED)
                return false;
            left -= span;
            // Tested before the interrupt, so an interrupt that arrives during the last slice does
            // not turn a finished wait into a failed one.
            if (left <= 0)
                return true;
            if (interrupted())
                return false;
        }
    }
    // Console output and the like are taken as they come, not piled up.
    const bool reached = C_Application::runClockFor(
        seconds * NS, [this] { app.frontEndEvents().deliver(); }, &waitEnds);
    // An interactive session lets the clock go on after the wait. A script keeps it held, so that
    // no simulated time slips by between two commands.
    if (!scripted)
        C_Application::releaseClockGate(true);
    // False only when the time was not reached and one of the two flags is set.
    return reached || !waitEnds();
}

// The reason for a letTimePass that returned false. It also takes the memory notice away: the swap
// leaves the member empty, so execute, which looks at it after every command, does not report the
// same pause a second time.
std::string C_Cli::waitFailure()
{
    if (memoryNotice.empty())
        return "interrupted";
    std::string text;
    text.swap(memoryNotice);
    return text;
}

// The value is written only on success, so callers can preset a default or the current value and
// pass it in, as cmdIdle does with its 60 seconds. A refusal reads like: X must be a whole number
// from -100000 to 100000.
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

// For the end of the input. Lines still held back for a resume that never came count as one
// failure, whatever their number, and the message gives how many did not run.
void C_Cli::finish()
{
    if (deferred.empty())
        return;
    const std::size_t n = deferred.size();
    deferred.clear();
    fail("the clock is still paused: " + std::to_string(n) + (n == 1 ? " command" : " commands") +
         " held back for resume did not run");
}

bool C_Cli::contiguous(IpAddress mask, const std::string& text)
{
    return mask.isContiguousMask() ? true : fail(NOT_CONTIGUOUS + text);
}

// Finds a device by name and checks that its kind suits the command. A null return has already
// been reported, so callers return false without another message. The pointer is into the document
// and is good only as long as the device is in it.
CWSElement* C_Cli::element(const std::string& name, Takes takes)
{
    CWSElement* e = app.document().findByName(name);
    const std::int32_t kind = e ? e->kind : KIND_NONE;
    // For Takes::any it is enough that the element exists; the other cases replace this with a
    // test of the kind. A missing element has KIND_NONE and so fits none of them.
    bool fits = e != nullptr;
    const char* word = "element";
    switch (takes) {
    case Takes::any:
        break;
    case Takes::host:
        fits = kind == KIND_HOST;
        word = "host";
        break;
    case Takes::router:
        fits = kind == KIND_ROUTER;
        word = "router";
        break;
    case Takes::layer2:
        fits = kind == KIND_HUB || kind == KIND_SWITCH || kind == KIND_MANAGED_SWITCH;
        word = "hub or switch";
        break;
    }
    if (fits)
        return e;
    fail(std::string("no ") + word + " named " + name);
    return nullptr;
}

// A cable stores its ends in the order they were joined, so both orders are tried and "delete A B"
// equals "delete B A". When several cables join the pair, the first in the document is the one
// returned. Null is not reported here.
CWSConnection* C_Cli::cableBetween(CWSElement* a, CWSElement* b)
{
    for (auto& c : app.document().connections)
        if ((c->firstNumber == a->number && c->secondNumber == b->number) ||
            (c->firstNumber == b->number && c->secondNumber == a->number))
            return c.get();
    return nullptr;
}

// For the commands that name a cable by its two devices. Unlike cableBetween it reports what is
// missing, so a null return needs no further message.
CWSConnection* C_Cli::cableNamed(const std::string& a, const std::string& b)
{
    CWSElement* first = app.document().findByName(a);
    CWSElement* second = app.document().findByName(b);
    if (!first || !second) {
        fail("no such elements");
        return nullptr;
    }
    CWSConnection* c = cableBetween(first, second);
    if (!c)
        fail("no cable between " + a + " and " + b);
    return c;
}

// Runs one typed line. Empty lines and comments succeed, and so does a line that is merely held
// back; the result of a held line is not known here and shows up in the failure count when it
// runs.
bool C_Cli::execute(const std::string& typed)
{
    const std::string line = withoutComment(typed);
    const std::vector<std::string> words = split(line);
    if (words.empty() || words[0][0] == '#')
        return true;
    const std::string& command = words[0];
    // While paused, time cannot pass: a script holds such commands (and
    // everything after them, to keep the order) until `resume`.
    if (command != "resume" && command != "quit" && C_Application::isClockPaused()) {
        // Once one line is held, each later one is held too, even if it needs no time. After
        // pause, the lines wait 1 and devices both stay back until resume, so devices still shows
        // the state after the wait. While nothing is held, devices alone runs at once.
        bool needsTime = !deferred.empty();
        for (const CliCommand& c : cliCommands())
            needsTime = needsTime || (c.needsTime && command == c.name);
        // An interactive user can type resume, so the command is refused instead of stored. Only a
        // script therefore ever fills `deferred`.
        if (needsTime && !scripted)
            return fail("the clock is paused: " + command + " needs simulated time to pass; use resume");
        if (needsTime) {
            deferred.push_back(line);
            return true;
        }
    }
    // Events are delivered on both sides of the command: it starts from an up-to-date front end,
    // and what it caused is taken in before the next line is read.
    app.frontEndEvents().deliver();
    bool ok = recordAndDispatch(words, line);
    app.frontEndEvents().deliver();
    // Lines resume released run after it, each an input of its own.
    std::vector<std::string> held;
    // Swapped into a local list first: the nested execute calls look at `released` as well and
    // would otherwise run the same lines again. If one of the lines is another pause, the ones
    // after it that need time are held back anew, still in order.
    held.swap(released);
    for (const std::string& l : held)
        execute(l);
    // A pause for memory that no wait has reported yet.
    if (!memoryNotice.empty())
        ok = fail(waitFailure());
    return ok;
}

// Looks the command up in two passes, because the words cannot be split before it is known how.
// The first pass covers the commands that take raw text, where a lone quote is just a character;
// only for the others must every quote be closed.
bool C_Cli::dispatch(const std::vector<std::string>& words, const std::string& line)
{
    const std::vector<CliCommand>& commands = cliCommands();
    for (const CliCommand& c : commands)
        if (c.asTyped && words[0] == c.name)
            return (this->*c.run)({words, line});
    CliLine quoted{{}, line};
    if (!splitQuoted(line, quoted.words))
        return fail("a quote is not closed");
    for (const CliCommand& c : commands)
        if (!c.asTyped && quoted.words[0] == c.name)
            return (this->*c.run)(quoted);
    return fail("unknown command: " + quoted.words[0]);
}

// Passes a command on as an input of the session, so that back can run the session again from the
// start. A command that is an input by mistake is repeated on every such run; one wrongly listed
// below is missing from it.
bool C_Cli::recordAndDispatch(const std::vector<std::string>& words, const std::string& line)
{
    // Commands that only read, write files, or start a session of their own
    // are no inputs of the session.
    static const std::set<std::string> notInputs = {"back",    "reset",  "open",   "new",     "quit",       "help",
                                                    "save",    "log",    "screen", "expect",  "expect-log", "check",
                                                    "devices", "routes", "arp",    "capture", "memory",     "speed"};
    if (notInputs.count(words[0]))
        return dispatch(words, line);
    lastOk = true;
    // The lambda copies the words and the line, because it may be run again long after this call
    // has returned. It has no return value, so the outcome comes back through the member lastOk.
    app.runInput([this, words, line] { lastOk = dispatch(words, line); });
    return lastOk;
}

// Looks the console up afresh from the device's number instead of keeping a pointer, so a device
// deleted since then gives null and not a stale box. Null also means that no console is selected,
// and callers must test for it.
CConsoleBox* C_Cli::box()
{
    CWSElement* e = app.document().findElement(consoleElement);
    C_ConsoleDlg* dlg = e ? app.consoleOf(*e) : nullptr;
    return dlg ? dlg->box() : nullptr;
}

bool C_Cli::cmdConsole(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    // A console that cannot be selected leaves none selected.
    consoleElement = 0;
    typedMark = 0;
    if (w.size() != 2)
        return fail("usage: console D");
    CWSElement* e = element(w[1]);
    if (!e)
        return false;
    if (e->kind != KIND_HOST && e->kind != KIND_ROUTER)
        return fail(w[1] + " has no console");
    if (!app.openConsole(*e))
        return fail("the console of " + w[1] + " cannot be opened");
    // Selected only after the console has been opened, so each early return above leaves the
    // selection empty.
    consoleElement = e->number;
    markTyped();
    return true;
}

// Needs a selected console; cmdKeys checks that first. The two characters backslash and t become
// one Tab key, and a backslash before anything else is typed as it is.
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

bool C_Cli::cmdKeys(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    const std::string& line = l.text;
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
        // What the command prints comes after this, at once or later.
        markTyped();
        b->typeChar(CConsoleBox::KEY_ENTER);
    } else {
        // These keys are sent as characters through typeChar. Up, down and delete have no
        // character here and go through pressKey below.
        static const std::pair<const char*, int> keys[] = {{"enter", CConsoleBox::KEY_ENTER},
                                                           {"tab", CConsoleBox::KEY_TAB},
                                                           {"backspace", CConsoleBox::KEY_BACKSPACE},
                                                           {"ctrl-c", CConsoleBox::KEY_CTRL_C},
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
            // Marked before the key is sent, as for the enter command, so that whatever the key
            // sets off lies behind the mark.
            if (code == CConsoleBox::KEY_ENTER || code == CConsoleBox::KEY_CTRL_C)
                markTyped();
            b->typeChar(char(code));
        }
    }
    return true;
}

// The console's text with each "\r\n" turned into "\n", so that a text from a script can be
// compared with it. A '\r' without '\n' behind it stays. With no console selected the result is
// empty.
std::string C_Cli::screenText()
{
    std::string text = box() ? box()->text() : std::string();
    std::string screen;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            screen += text[i];
    return screen;
}

// Waits in steps of a tenth of a second and looks at the console before each, so it ends soon
// after the console falls quiet and takes no time at all if it is quiet already. Without an
// argument it gives up after 60 simulated seconds.
bool C_Cli::cmdIdle(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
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
            return fail(waitFailure());
    }
    app.frontEndEvents().deliver();
    // One more look after the last step, which the loop has not checked. With "idle 0" the loop
    // does not run at all, and this is the whole test.
    if (b->isBusy())
        return fail("the console is still busy");
    return true;
}

bool C_Cli::cmdScreen(const CliLine&)
{
    if (!box())
        return fail("no console selected: use console D");
    out << screenText() << '\n';
    return true;
}

bool C_Cli::cmdRename(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 3)
        return fail("usage: rename D NAME");
    CWSElement* e = element(w[1]);
    // A null element has been reported by element() already; the && then skips the call and
    // returns false without a second message. Other handlers below end the same way.
    return e && result(app.rename(*e, w[2]));
}

bool C_Cli::cmdMac(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 3)
        return fail("usage: mac D MAC");
    CWSElement* e = element(w[1], Takes::layer2);
    // The call sets name and MAC together, so the present name is passed along to leave it as it
    // is.
    return e && result(app.applyLayer2Properties(*e, e->data.name, w[2]));
}

bool C_Cli::cmdHost(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 8)
        return fail("usage: host H NAME MAC IP MASK GATEWAY FLAGS");
    CWSElement* e = element(w[1], Takes::host);
    if (!e)
        return false;
    // "-" keeps the value the host has now.
    const std::vector<C_Application::InterfaceView> now = app.interfacesOf(*e);
    // The preset values for "-". An interface of the running device comes first, since its address
    // may differ from the one kept in the document; the document's values serve when there is no
    // interface to ask.
    IpAddress ip = now.empty() ? e->data.ip : now[0].ip, mask = now.empty() ? e->data.mask : now[0].mask;
    IpAddress gateway = app.gatewayOf(*e);
    // A negative answer means there are no running services to read, and the flags kept in the
    // document are used instead.
    const int running = app.runningServices(*e);
    double flags = running < 0 ? e->serviceFlags : running;
    // For "-" the address is not touched and keeps the present value loaded above.
    auto address = [](const std::string& text, IpAddress& a) { return text == "-" || parseAddress(text, a); };
    if (!address(w[4], ip) || !address(w[5], mask) || !address(w[6], gateway))
        return fail("bad address");
    // The mask is checked even when it was kept with "-". FLAGS is parsed only when it was typed,
    // so `flags` otherwise still holds the present services.
    if (!contiguous(mask, w[5]) || (w[7] != "-" && !numberArgument(w[7], "FLAGS", 0, MAX_SERVICE_FLAGS, true, flags)))
        return false;
    const std::string error = app.applyHostProperties(*e, w[2] == "-" ? e->data.name : w[2],
                                                      w[3] == "-" ? e->data.mac : w[3], ip, mask, gateway, int(flags));
    if (!error.empty())
        return fail(error);
    app.setHostServices(*e, int(flags));
    letTimePass(0.0);
    return true;
}

bool C_Cli::cmdInterface(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    IpAddress ip, mask;
    // The count of words decides the form: six change an interface that exists, five add a new
    // one.
    if (w.size() == 6) {
        // An existing interface: interface R IF MAC IP MASK.
        double index = 0;
        if (!addressWords(w, 4, {&ip, &mask}))
            return fail("usage: interface R IF MAC IP MASK");
        if (!numberArgument(w[2], "IF", 0, MAX_INTERFACE_INDEX, true, index) || !contiguous(mask, w[5]))
            return false;
        CWSElement* e = element(w[1], Takes::router);
        return e && result(app.configureRouterInterface(*e, int(index), w[3], ip, mask));
    }
    if (!addressWords(w, 3, {&ip, &mask}))
        return fail("usage: interface R MAC|new IP MASK");
    if (!contiguous(mask, w[4]))
        return false;
    CWSElement* e = element(w[1], Takes::router);
    if (!e)
        return false;
    // "new" asks for a generated MAC. It is passed twice, as the address and as the one that was
    // offered, while for a typed MAC the second stays empty, so addRouterInterface can tell the
    // two cases apart.
    const std::string offered = w[2] == "new" ? newMac() : std::string();
    return result(app.addRouterInterface(*e, offered.empty() ? w[2] : offered, ip, mask, offered));
}

bool C_Cli::cmdMove(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    double x = 0, y = 0;
    if (w.size() != 4)
        return fail("usage: move D X Y");
    if (!numberArgument(w[2], "X", -MAX_COORDINATE, MAX_COORDINATE, true, x) ||
        !numberArgument(w[3], "Y", -MAX_COORDINATE, MAX_COORDINATE, true, y))
        return false;
    CWSElement* e = element(w[1]);
    if (!e)
        return false;
    // The casts lose nothing: both numbers were checked to be whole and within 100000 of zero.
    app.moveElement(*e, std::int32_t(x), std::int32_t(y));
    return true;
}

bool C_Cli::cmdRoute(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    IpAddress net, mask, hop;
    double index = 0;
    if (!addressWords(w, 2, {&net, &mask, &hop}, 1))
        return fail("usage: route R NET MASK NEXTHOP IFINDEX");
    if (!contiguous(mask, w[3]) || !numberArgument(w[5], "IFINDEX", 0, MAX_INTERFACE_INDEX, true, index))
        return false;
    CWSElement* e = element(w[1], Takes::router);
    return e && result(app.addStaticRoute(*e, net, mask, hop, int(index)));
}

bool C_Cli::cmdNoRoute(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    IpAddress net, mask, hop;
    double index = 0;
    // The trailing 1 reserves a place for IFINDEX, which is no address and is parsed on its own
    // below.
    if (!addressWords(w, 2, {&net, &mask, &hop}, 1))
        return fail("usage: no-route R NET MASK NEXTHOP IFINDEX");
    if (!numberArgument(w[5], "IFINDEX", 0, MAX_INTERFACE_INDEX, true, index))
        return false;
    CWSElement* e = element(w[1], Takes::router);
    return e && result(app.removeStaticRoute(*e, net, mask, hop, int(index)));
}

bool C_Cli::cmdNoInterface(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 2)
        return fail("usage: no-interface R");
    CWSElement* e = element(w[1], Takes::router);
    return e && result(app.removeLastRouterInterface(*e));
}

bool C_Cli::cmdServices(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    double flags = 0;
    if (w.size() != 3)
        return fail("usage: services H FLAGS");
    if (!numberArgument(w[2], "FLAGS", 0, MAX_SERVICE_FLAGS, true, flags))
        return false;
    CWSElement* e = element(w[1], Takes::host);
    if (!e)
        return false;
    app.setHostServiceSet(*e, int(flags));
    letTimePass(0.0);
    return true;
}

bool C_Cli::cmdDhcp(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    IpAddress first, mask, dns, gateway;
    if (!addressWords(w, 2, {&first, &mask, &dns, &gateway}))
        return fail("usage: dhcp H FIRST MASK DNS GATEWAY");
    if (!contiguous(mask, w[3]))
        return false;
    CWSElement* e = element(w[1], Takes::host);
    return e && result(app.configureDhcpServer(*e, first, mask, dns, gateway));
}

bool C_Cli::cmdDnsRecord(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    IpAddress address;
    if (!addressWords(w, 3, {&address}))
        return fail("usage: dns-record H NAME IP");
    CWSElement* e = element(w[1], Takes::host);
    return e && result(app.addDnsRecord(*e, w[2], address));
}

bool C_Cli::cmdPage(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() < 4)
        return fail("usage: page H PATH TEXT");
    CWSElement* e = element(w[1], Takes::host);
    if (!e)
        return false;
    // The words after PATH are joined with one blank each, so Hello   world is stored as "Hello
    // world". To keep a run of blanks, the text has to be typed in double quotes, which makes it a
    // single word.
    std::string text = w[3];
    for (std::size_t i = 4; i < w.size(); ++i)
        text += " " + w[i];
    return result(app.addWebPage(*e, w[2], text));
}

bool C_Cli::cmdStepHide(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    // Protocols whose frames neither count nor stop a step.
    std::set<std::string> hidden;
    // The set is built completely before it is handed over, so an unknown name changes nothing. It
    // replaces the earlier set: step-hide without arguments hides no protocol any more.
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (!protocolNamed(w[i]))
            return fail(std::string("usage: step-hide ") + stepHideArguments());
        hidden.insert(w[i]);
    }
    app.setHiddenProtocols(hidden);
    return true;
}

bool C_Cli::cmdPause(const CliLine&)
{
    // A session run again holds its clock at the instants of its inputs.
    if (!app.isReplaying())
        C_Application::setClockPaused(true);
    return true;
}

// Starts the clock and frees the lines a script has held back. During a replay it only leaves
// stepping, since the replay itself controls when the clock runs.
bool C_Cli::cmdResume(const CliLine&)
{
    if (app.isReplaying()) {
        if (app.isStepping())
            app.leaveStepping(false);
        return true;
    }
    C_Application::setClockPaused(false);
    if (app.isStepping())
        app.leaveStepping(!scripted);
    // The held lines are not run here but handed to execute, which runs them once this command is
    // over. Run from inside, they would become part of the resume input instead of inputs of their
    // own.
    released.insert(released.end(), deferred.begin(), deferred.end());
    deferred.clear();
    return true;
}

bool C_Cli::cmdWait(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    double s = 0;
    if (w.size() != 2)
        return fail("usage: wait SECONDS");
    if (!numberArgument(w[1], "SECONDS", 0, MAX_WAIT_SECONDS, false, s))
        return false;
    return letTimePass(s) ? true : fail(waitFailure());
}

bool C_Cli::cmdMemory(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() > 2)
        return fail("usage: memory [LIMIT_MB|off]");
    if (w.size() == 2) {
        double mb = 0;
        // A limit of 0 stands for no limit. The smallest number accepted is 1, so a typed number
        // cannot switch the limit off by accident.
        if (w[1] == "off")
            setMemoryLimit(0);
        else if (numberArgument(w[1], "LIMIT_MB", 1, MAX_MEMORY_LIMIT_MB, true, mb))
            setMemoryLimit(std::size_t(mb) * MEGABYTE);
        else
            return false;
        return true;
    }
    const std::size_t limit = memoryLimit();
    out << "memory: " << megabytes(residentBytes()) << " MB in use, limit "
        << (limit == 0 ? std::string("off") : std::to_string(megabytes(limit)) + " MB") << '\n';
    return true;
}

bool C_Cli::cmdHelp(const CliLine&)
{
    out << cliHelpText();
    return true;
}

bool C_Cli::cmdLog(const CliLine&)
{
    // drainLog hands out the lines gathered since the last call and forgets them, so each is
    // printed by one log command only.
    for (const std::string& line : C_Application::drainLog())
        out << line << '\n';
    return true;
}

namespace {
// The FILE of open and save; false (with the reason) when it is missing.
bool fileWord(const std::vector<std::string>& w, std::string& error)
{
    // Expects `error` to be empty on entry, because the return value is read from it. The usage
    // text takes the command's own name from the first word, and an empty FILE is what a typed ""
    // gives.
    if (w.size() != 2)
        error = "usage: " + w[0] + " FILE";
    else if (w[1].empty())
        error = "FILE must not be empty";
    return error.empty();
}
}  // namespace

bool C_Cli::cmdOpen(const CliLine& l)
{
    std::string error;
    if (!fileWord(l.words, error) || !(error = app.open(scriptPath(l.words[1]), scripted)).empty()) {
        // What a script does next would run on the wrong topology.
        stopRun = scripted && !error.empty() && !l.words[1].empty();
        return fail(error);
    }
    // The number of the selected console belongs to the document that was just replaced, where the
    // new one may use the same number for another device.
    consoleElement = 0;
    document = std::filesystem::path(l.words[1]).filename().string();
    return true;
}

bool C_Cli::cmdSave(const CliLine& l)
{
    std::string error;
    if (!fileWord(l.words, error))
        return fail(error);
    return result(app.save(scriptPath(l.words[1])));
}

bool C_Cli::cmdNew(const CliLine&)
{
    app.newDocument(scripted);
    consoleElement = 0;
    document = "untitled";
    return true;
}

bool C_Cli::cmdQuit(const CliLine&)
{
    // Only sets a flag: execute still finishes its work for this line, and whoever reads the
    // commands has to look at the flag.
    quit = true;
    return true;
}

bool C_Cli::cmdAdd(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    static const std::pair<const char*, int> kinds[] = {{"host", KIND_HOST},
                                                        {"hub", KIND_HUB},
                                                        {"switch", KIND_SWITCH},
                                                        {"mswitch", KIND_MANAGED_SWITCH},
                                                        {"router", KIND_ROUTER}};
    if (w.size() != 2 && w.size() != 4)
        return fail("usage: add host|hub|switch|mswitch|router [X Y]");
    // -1 marks a word not found in the table; it is tested before anything is created.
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
    // This adds the element to the document only. Its device is made by the simulation as time
    // passes, which is why the loop below waits.
    CWSElement& e = app.createElement(kind, int(x), int(y));
    bool made = false;
    // hasDevice is asked before each wait, so a device that is there at once costs no time;
    // otherwise up to three waits of one second follow. A wait that is cut short ends the loop.
    for (int pass = 0; pass < DEVICE_WAIT_PASSES && !(made = app.hasDevice(e)); ++pass)
        if (!letTimePass(1.0))
            break;
    // `made` is out of date after the last wait, so the device is asked for once more. If it is
    // still missing, the element is removed again, so that the document does not keep one without
    // a device. The name is copied first because deleteElement ends the life of e.
    if (!made && !app.hasDevice(e)) {
        const std::string name = e.data.name;
        app.deleteElement(&e);
        return fail("the device of " + name + " was not made");
    }
    // The name was chosen by the application, and later commands need it.
    out << e.data.name << '\n';
    return true;
}

bool C_Cli::cmdConnect(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 3)
        return fail("usage: connect A[:IF] B[:IF]");
    CWSElement* ends[2];
    // -1 means that no interface was typed. A switch, hub or host may leave it so, but a router
    // may not.
    int ports[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        std::string name = w[1 + i];
        // The name ends at the first colon: R1:0 gives the device R1 and port 0.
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
            return false;
        if (ends[i]->kind == KIND_ROUTER && ports[i] < 0)
            return fail("a router end must name its interface: " + name + ":IF");
    }
    std::string error;
    CWSConnection* c = app.connectElements(ends[0]->number, ends[1]->number, ports[0], ports[1], &error);
    if (!c)
        return fail(error);
    // Gives the simulation a second to make the cable. The ports are then printed from the cable
    // itself, since an end typed without :IF has only -1 here.
    letTimePass(1.0);
    out << ends[0]->data.name << ':' << c->firstPort << ' ' << ends[1]->data.name << ':' << c->secondPort << '\n';
    return true;
}

bool C_Cli::cmdCopy(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() < 2)
        return fail("usage: copy D [D ...]");
    // The names are resolved before the clipboard is cleared, so a wrong name leaves the earlier
    // copy usable. A device named twice is taken once.
    std::vector<const CWSElement*> picked;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const CWSElement* e = element(w[i]);
        if (!e)
            return false;
        if (std::find(picked.begin(), picked.end(), e) == picked.end())
            picked.push_back(e);
    }
    clipboard.clear();
    clipboardCables.clear();
    // Starts the shift of pasted devices again at its first step.
    pastes = 0;
    for (const CWSElement* e : picked)
        clipboard.push_back(app.saveElement(*e));
    // A cable is copied only when both of its ends are; one that leads to a device outside the
    // group would have nothing to join in the copy.
    auto copied = [&](std::uint32_t number) {
        return std::any_of(picked.begin(), picked.end(), [&](const CWSElement* e) { return e->number == number; });
    };
    for (const auto& c : app.document().connections)
        if (copied(c->firstNumber) && copied(c->secondNumber))
            clipboardCables.push_back(C_Application::saveConnection(*c));
    return true;
}

bool C_Cli::cmdPaste(const CliLine& l)
{
    constexpr int PASTE_OFFSET = 24;  // half an icon, as the desktop does
    const std::vector<std::string>& w = l.words;
    if (w.size() != 1 && w.size() != 3)
        return fail("usage: paste [DX DY]");
    if (clipboard.empty())
        return fail("nothing copied: copy D [D ...] first");
    // Each paste without DX DY lands one step further, so copies do not cover one another: the
    // first is moved by 24 and 24, the second by 48 and 48. A paste with a typed shift counts as
    // well.
    ++pastes;
    double dx = pastes * PASTE_OFFSET, dy = pastes * PASTE_OFFSET;
    if (w.size() == 3 && (!numberArgument(w[1], "DX", -MAX_COORDINATE, MAX_COORDINATE, true, dx) ||
                          !numberArgument(w[2], "DY", -MAX_COORDINATE, MAX_COORDINATE, true, dy)))
        return false;
    const C_Application::Copies copies = app.makeCopies(clipboard, clipboardCables, std::int32_t(dx), std::int32_t(dy));
    std::vector<CWSElement*> made;
    // Devices are restored before the cables that join them. An element that cannot be restored is
    // left out of `made`, and the comparison of sizes at the end notices it.
    for (const C_Application::SavedElement& copy : copies.elements)
        if (CWSElement* e = app.restoreElement(copy))
            made.push_back(e);
    for (const C_Application::SavedConnection& cable : copies.cables)
        (void)app.restoreConnection(cable);
    bool all = false;
    // Waits as cmdAdd does, but for all copies together, so a large paste takes no more passes
    // than a single device.
    for (int pass = 0; pass < DEVICE_WAIT_PASSES && !all; ++pass) {
        all = std::all_of(made.begin(), made.end(), [&](CWSElement* e) { return app.hasDevice(*e); });
        if (!all && !letTimePass(1.0))
            break;
    }
    // The cables are made at the pass after their ends.
    letTimePass(1.0);
    // The names are printed even when the paste then fails, because the copies that were made stay
    // in the document.
    for (CWSElement* e : made)
        out << e->data.name << '\n';
    if (made.size() != copies.elements.size() ||
        !std::all_of(made.begin(), made.end(), [&](CWSElement* e) { return app.hasDevice(*e); }))
        return fail("not every copy was made");
    return true;
}

bool C_Cli::cmdDelete(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 2 && w.size() != 3)
        return fail("usage: delete A | delete A B");
    CWSElement* a = element(w[1]);
    if (!a)
        return false;
    if (w.size() == 2) {
        app.deleteElement(a);
        return true;
    }
    CWSElement* b = element(w[2]);
    if (!b)
        return false;
    // Both devices are known here, so the search without messages is enough and the text below can
    // say exactly what is missing.
    CWSConnection* c = cableBetween(a, b);
    if (!c)
        return fail("no cable between " + w[1] + " and " + w[2]);
    app.deleteConnection(c);
    return true;
}

bool C_Cli::cmdDevices(const CliLine& l)
{
    if (l.words.size() > 2 || (l.words.size() == 2 && l.words[1] != "--json"))
        return fail("usage: devices [--json]");
    if (l.words.size() == 2) {
        devicesJson();
        return true;
    }
    for (auto& e : app.document().elements) {
        if (!e->isDevice())
            continue;
        std::string addresses;
        const std::vector<C_Application::InterfaceView> interfaces = app.interfacesOf(*e);
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            const C_Application::InterfaceView& in = interfaces[i];
            // A hub or switch is shown by one MAC and its number of ports, such as MAC x8, so the
            // loop ends at its first interface. A host or router lists each interface as
            // index:address/mask/MAC, and the index is the one that connect and interface take.
            if (e->kind != KIND_HOST && e->kind != KIND_ROUTER) {
                addresses = in.mac + " x" + std::to_string(interfaces.size());
                break;
            }
            addresses +=
                (i ? " " : "") + std::to_string(i) + ":" + ipText(in.ip) + "/" + ipText(in.mask) + "/" + in.mac;
        }
        out << e->number << ' ' << cliKindName(e->kind) << ' ' << e->data.name << ' ' << addresses << '\n';
    }
    return true;
}

bool C_Cli::cmdSniffer(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() < 4)
        return fail("usage: sniffer A B start|stop|count|show [I]|save FILE");
    CWSConnection* c = cableNamed(w[1], w[2]);
    if (!c)
        return false;
    const std::string& what = w[3];
    if (what == "save") {
        if (w.size() != 5)
            return fail("usage: sniffer A B save FILE");
        // Saving is handled before the slot is asked for, because it takes the cable itself.
        return result(app.saveSniffer(*c, scriptPath(w[4])));
    }
    // -1 means that no frame was picked, and show then prints them all.
    double index = -1;
    if (w.size() == 5 && !numberArgument(w[4], "I", 1, MAX_RECORD_NUMBER, true, index))
        return false;
    bool capturing = false;
    int count = 0;
    if (!app.snifferState(c->slot, capturing, count))
        return fail(CABLE_NOT_MADE);
    if (what == "start" || what == "stop")
        return result(app.setSnifferCapture(c->slot, what == "start"));
    if (what == "count") {
        out << count << '\n';
        return true;
    }
    if (what != "show")
        return fail("usage: sniffer A B start|stop|count|show [I]|save FILE");
    std::vector<CaptureRecord> records;
    if (!app.snifferRecords(c->slot, records))
        return fail(CABLE_NOT_MADE);
    // Numbers start at 1, so the number of records is the last valid one. With the preset -1 the
    // test is never true.
    if (index > double(records.size()))
        return fail("no frame " + numberText(index) + ": the sniffer holds " + std::to_string(records.size()));
    // The test for index < 1 comes first, so the conversion to an unsigned number happens only for
    // a typed index. "show 3" prints the record at position 2.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (index < 1 || i == std::size_t(index) - 1)
            out << recordLine(int(i), records[i]) << '\n';
    return true;
}

bool C_Cli::cmdCapture(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    static const char* usage = "usage: capture A B FILE|stop, capture all FILE|stop";
    std::string error, summary;
    // The count of words separates the two forms, so a device that is itself called all can still
    // be named in the longer one. The word stop always ends a recording; a file of that name has
    // to be given with a path, such as ./stop.
    if (w.size() == 3 && w[1] == "all") {
        error = w[2] == "stop" ? app.stopRecordingAll(&summary) : app.recordAll(scriptPath(w[2]));
    } else if (w.size() == 4) {
        CWSConnection* c = cableNamed(w[1], w[2]);
        if (!c)
            return false;
        error = w[3] == "stop" ? app.stopRecording(*c, &summary) : app.recordCable(*c, scriptPath(w[3]));
    } else {
        return fail(usage);
    }
    if (!error.empty())
        return fail(error);
    // Only the two stop calls get the summary to fill in, so starting a recording prints nothing.
    if (!summary.empty())
        out << summary << '\n';
    return true;
}

bool C_Cli::cmdStep(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    double count = 1;
    const bool why = w.size() > 1 && w[1] == "--why";
    // The place where N is expected: word 2 behind --why, otherwise word 1. "step --why 5" has
    // three words and reads its count from the last.
    const std::size_t first = why ? 2 : 1;
    if (w.size() > first + 1)
        return fail("usage: step [--why] [N]");
    if (w.size() == first + 1 && !numberArgument(w[first], "N", 1, MAX_STEP_FRAMES, true, count))
        return false;
    // The gate holds the clock while stepping; the step releases a pause.
    const StepResult r = app.stepFrames(int(count));
    // Printed before the end is examined, so frames that did pass are shown even when the step
    // then stopped short of N. Running out of frames is told to the user but is no failure.
    printStep(r, why);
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

namespace {
// Takes whatever is written to it.
class NullBuffer : public std::streambuf {
protected:
    // Must not return the end-of-file value, or the stream would mark itself as broken and stay
    // silent after the real buffer is back.
    int overflow(int c) override { return traits_type::not_eof(c); }
    // Claims that all characters were written, for the same reason.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

// Runs a function that replays the session, with the output thrown away and the bookkeeping put
// back afterwards. The commands already printed and counted when they were first typed, so a
// second count would falsify the totals.
bool C_Cli::rerun(const std::function<std::string()>& run)
{
    // The commands run again print nothing and count no failure.
    NullBuffer discard;
    std::streambuf* const shown = out.rdbuf(&discard);
    const int failedBefore = failed;
    const auto checksBefore = checks.size();
    std::string error;
    // The discarding buffer is a local object, so the output must get its own buffer back on every
    // way out, an exception included. Otherwise it would go on writing to an object that is gone.
    try {
        error = run();
    } catch (...) {
        out.rdbuf(shown);
        throw;
    }
    out.rdbuf(shown);
    failed = failedBefore;
    // The replay adds its check results behind those already there; cutting the list to its old
    // length removes just these.
    checks.resize(checksBefore);
    // What the replayed commands left waiting is dropped, so that it is not run or printed again
    // after the user's next command. The error is reported last, when the output is visible again.
    deferred.clear();
    released.clear();
    web.reset();
    if (!error.empty())
        return fail(error);
    return true;
}

bool C_Cli::cmdBack(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    double count = 1;
    if (w.size() > 2)
        return fail("usage: back [N]");
    if (w.size() == 2 && !numberArgument(w[1], "N", 1, MAX_STEP_FRAMES, true, count))
        return false;
    if (!rerun([this, count] { return app.stepBack(int(count)); }))
        return false;
    out << "back at frame " << app.framesStepped();
    // There is no last frame when the way back leads to the very start; then only the frame number
    // is printed.
    if (app.lastFrame())
        out << ": " << frameLine(*app.lastFrame());
    out << '\n';
    return true;
}

bool C_Cli::cmdReset(const CliLine& l)
{
    if (l.words.size() != 1)
        return fail("usage: reset");
    consoleElement = 0;
    if (!rerun([this] { return app.resetSession(); }))
        return false;
    out << "reset to the document as opened\n";
    return true;
}

bool C_Cli::cmdPing(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    IpAddress target;
    if (w.size() != 3 || !parseAddress(w[2], target))
        return fail("usage: ping H IP");
    CWSElement* e = element(w[1]);
    if (!e)
        return false;
    // Success means that the request was accepted for sending. No time passes here and no reply is
    // waited for.
    return result(app.sendPing(*e, target));
}

// Prints the frames of a step in order. With `why`, each frame is followed by its own reasons, and
// the outcomes that belong to no frame are set between the frames where they happened.
void C_Cli::printStep(const StepResult& r, bool why)
{
    const Language language = activeLanguage();
    std::size_t outcome = 0;
    // Prints the outcomes not yet shown whose beforeFrame is at most this frame's position. With
    // two frames and an outcome of beforeFrame 1, it appears after frame 0 and before frame 1. The
    // position in the list only moves forward, so the outcomes must come sorted by beforeFrame.
    const auto outcomesBefore = [&](std::size_t frame) {
        for (; outcome < r.outcomes.size() && r.outcomes[outcome].beforeFrame <= frame; ++outcome)
            out << "    " << r.outcomes[outcome].reason.line(language) << '\n';
    };
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        const FrameEvent& e = r.events[i];
        if (why)
            outcomesBefore(i);
        out << frameLine(e) << '\n';
        if (why)
            for (const FrameReason& reason : e.reasons)
                out << "    " << reason.line(language) << '\n';
    }
    // Called with the number of frames, one past the last index, to print the outcomes that came
    // after the last frame.
    if (why)
        outcomesBefore(r.events.size());
    reportWeb();
}

// Continues a web fetch that cmdWeb left open while stepping. It is called after each printed
// step, and `printed` remembers how many statuses were shown, so that each appears once.
void C_Cli::reportWeb()
{
    if (!web)
        return;
    app.frontEndEvents().deliver();
    for (; web->printed < web->statuses->size(); ++web->printed)
        out << (*web->statuses)[web->printed] << '\n';
    // A positive code means that the fetch is still on its way. At 0 the page follows; below 0 the
    // status just printed is the error, and in both cases the fetch is over and is forgotten.
    if (*web->last > 0)
        return;
    if (*web->last == 0)
        out << *web->page << '\n';
    web.reset();
}

bool C_Cli::cmdSpeed(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 2)
        return fail("usage: speed N|max");
    std::string error;
    const double factor = parseSpeed(w[1], &error);
    if (factor == 0)
        return fail(error);
    C_Application::setClockSpeed(factor);
    return true;
}

namespace {
// Raw terminal input for the time of a console session.
class RawTerminal {
public:
    RawTerminal()
    {
        // This fails when the input is no terminal, such as a pipe. Then nothing is changed and
        // the destructor has nothing to restore.
        ok = ::tcgetattr(STDIN_FILENO, &saved) == 0;
        if (!ok)
            return;
        termios raw = saved;
        // Without ICANON each key arrives at once instead of after Enter. ECHO is off because the
        // console draws what is typed. ISIG is off so that Ctrl+C and Ctrl+Z reach the simulated
        // console as characters instead of acting on this program.
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
        // IXON off lets Ctrl+S and Ctrl+Q through, and ICRNL off leaves Enter as '\r', which the
        // reading loop accepts as well as '\n'.
        raw.c_iflag &= ~tcflag_t(IXON | ICRNL);
        // With both values at 0 a read returns at once with whatever is there; the waiting is done
        // by poll.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    // Runs on every way out of attachTerminal, so the user's shell gets its line editing and echo
    // back.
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

// Joins the user's terminal to the selected console until Ctrl+], an interrupt or the end of the
// input. Keys go to the console box, and its text is compared with what was last drawn, so only
// the difference is written.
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
        // The length of the common beginning of the old and the new text decides how little has to
        // be drawn.
        std::size_t p = 0;
        while (p < now.size() && p < shown.size() && now[p] == shown[p])
            ++p;
        // The old text is unchanged and something was added: from "R1>" to "R1>sh" only "sh" is
        // written.
        if (p == shown.size()) {
            std::cout << now.substr(p);
        } else if (shown.find('\n', p) == std::string::npos) {
            // Only the last line changed: draw it again.
            const std::size_t lineStart = shown.rfind('\n', p == 0 ? 0 : p - 1);
            // No line break before the change means that the text so far is a single line, which
            // is drawn from its start.
            const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
            // Goes back to the first column and clears to the end of the line, so that a shorter
            // line leaves no old characters behind.
            std::cout << "\r\033[K" << now.substr(from);
        } else {
            // The change lies above the last line, which cannot be redrawn in place. The text is
            // written again from the change on, starting on a fresh line.
            std::cout << "\r\n" << now.substr(p);
        }
        std::cout << std::flush;
        shown = now;
    };
    while (!interrupted()) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // Waits at most 30 ms for a key, so output from the simulation appears promptly even while
        // nobody types.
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
                // Arrow keys arrive as three bytes, ESC [ and a letter, and Delete as four, ESC [
                // 3 ~. They are recognised only when the whole sequence came in one read.
                if (c == '\033' && i + 2 < n && buf[i + 1] == '[') {
                    const char k = buf[i + 2];
                    if (k == 'A')
                        b->pressKey(ConsoleKey::up);
                    else if (k == 'B')
                        b->pressKey(ConsoleKey::down);
                    else if (k == '3' && i + 3 < n && buf[i + 3] == '~') {
                        b->pressKey(ConsoleKey::deleteKey);
                        // One more step for the '~' of Delete; together with the 2 below and the
                        // loop's own step, all four bytes are passed over.
                        ++i;
                    }
                    // Passes over the '[' and the byte after it, for an unknown key as well, so
                    // that they are not typed into the console as text.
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

bool C_Cli::cmdWeb(const CliLine& l)
{
    const std::vector<std::string>& w = l.words;
    if (w.size() != 2 && w.size() != 3)
        return fail("usage: web H [ADDRESS]");
    CWSElement* e = element(w[1], Takes::host);
    if (!e)
        return false;
    const std::string address = w.size() == 3 ? w[2] : C_Application::defaultWebAddress();
    // The results are shared with the callback, which may still run after this function has
    // returned, either while stepping or after the time limit. The code starts at 1, and a
    // positive code means not finished.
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
    if (app.isStepping()) {
        // The fetch goes on as the clock is stepped; each step prints what
        // it has reached.
        web = WebFetch{last, page, statuses, 0};
        return true;
    }
    // The last status: OK or an error (the fetch may report 5 on its way).
    constexpr double STEP = 0.1, LIMIT = 60;
    for (double waited = 0; waited < LIMIT; waited += STEP) {
        app.frontEndEvents().deliver();
        // Zero is success and a negative code an error; both end the wait. The statuses are
        // printed only afterwards, in the order they came.
        if (*last <= 0)
            break;
        if (!letTimePass(STEP))
            return fail(waitFailure());
    }
    // Takes in an answer that arrived during the very last step, before the code is judged below.
    app.frontEndEvents().deliver();
    for (const std::string& s : *statuses)
        out << s << '\n';
    if (*last > 0)
        return fail("no answer from the web client");
    if (*last == 0)
        out << *page << '\n';
    return true;
}

// Serves expect and expect-log alike; the command word decides whether the console's text or the
// log is searched. It looks once and does not wait, so a script has to let time pass first, with
// idle or wait.
bool C_Cli::cmdExpect(const CliLine& l)
{
    const bool onScreen = l.words[0] == "expect";
    const std::string& line = l.text;
    // The text is the rest of the line after one blank, blanks and all.
    const std::size_t word = line.find_first_not_of(" \t");
    const std::size_t end = line.find(' ', word);
    // Only the first blank is dropped, so two blanks after the command make the text begin with
    // one. A line that ends at the command word gives an empty text.
    const std::string wanted = end == std::string::npos ? std::string() : line.substr(end + 1);
    // No text would be found anywhere: that checks nothing.
    if (wanted.empty())
        return fail(std::string("usage: ") + (onScreen ? "expect" : "expect-log") + " TEXT");
    bool found = false;
    if (onScreen) {
        // The text as typed, or the console's forms it names in the active language.
        const std::string screen = screenText();
        found = screen.find(wanted) != std::string::npos ||
                screen.find(inLanguage(wanted, activeLanguage())) != std::string::npos;
    } else {
        found = C_Application::logContains(wanted);
    }
    if (found)
        return true;
    return fail("expected \"" + wanted + "\"" + (onScreen ? " on the console" : " in the log"));
}
