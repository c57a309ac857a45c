#include <cstddef>
#include <iterator>

#include "net/c_event.h"

#include "base/texthelpers.h"
#include "protocols/c_packet.h"

namespace {

struct KindText {
    const char* name;
};

constexpr KindText KINDS[] = {
    {"untyped"},
    {"first-decision"},

    // Decisions.
    {"switch-forwards"},
    {"switch-floods"},
    {"switch-broadcast"},
    {"hub-repeats"},
    {"route-match"},
    {"arp-wait"},
    {"arp-known"},
    {"arp-resolved"},
    {"arp-answers"},
    {"echo-answers"},
    {"echo-taken"},
    {"dropped"},
};
static_assert(std::size(KINDS) == std::size_t(EventKind::Count));

std::string_view textOf(const ModelEvent& event, std::string_view key)
{
    const EventValue* v = event.field(key);
    if (!v)
        return {};
    if (const auto* s = std::get_if<std::string_view>(v))
        return *s;
    return {};
}

// --- decisions ------------------------------------------------------------

// Per decision kind its Slovak and its English form; {key} stands for the
// field of that key.
struct DecisionText {
    EventKind kind;
    const char* slovak;
    const char* english;
};

constexpr DecisionText DECISIONS[] = {
    {EventKind::SwitchForwards, "pozna {mac} na porte {port}: posiela dalej", "knows {mac} on port {port}: forwards"},
    {EventKind::SwitchFloods, "nepozna {mac}: posiela na porty {ports}",
     "does not know {mac}: floods to ports {ports}"},
    {EventKind::SwitchBroadcast, "broadcast: posiela na porty {ports}", "broadcast: floods to ports {ports}"},
    {EventKind::HubRepeats, "opakuje na porty {ports}", "repeats to ports {ports}"},
    {EventKind::RouteMatch,
     "{destination} zodpoveda {code} {network}/{prefix}{via} na {interface}, TTL {ttl} na {nextTtl}, nove MAC",
     "{destination} matches {code} {network}/{prefix}{via} on {interface}, TTL {ttl} to {nextTtl}, new MACs"},
    {EventKind::ArpWait, "nema MAC pre {address}: pyta sa cez ARP, paket caka",
     "has no MAC for {address}: asks by ARP, the packet waits"},
    {EventKind::ArpKnown, "ma {mac} pre {address}: posiela {what} paket",
     "has {mac} for {address}: sends the {what} packet"},
    {EventKind::ArpResolved, "zistil {mac} pre {address}: posiela cakajuci paket",
     "learned {mac} for {address}: sends the waiting packet"},
    {EventKind::ArpAnswers, "ARP ziadost pre nas: odpoveda s {mac}", "ARP request for us: answers with {mac}"},
    {EventKind::EchoAnswers, "echo request pre nas: odpoveda", "echo request for us: answers"},
    {EventKind::EchoTaken, "echo reply pre nas: pre ping", "echo reply for us: to ping"},
    {EventKind::Dropped, "zahadzuje: {reason}", "drops: {reason}"},
};

// By DropReason: Slovak, English.
constexpr const char* DROP_TEXTS[][2] = {
    {"nie je pre nas", "not for us"},
    {"chybny paket", "malformed"},
    {"neznamy protokol", "unknown protocol"},
    {"port bez kabla", "no cable"},
    {"linka nie je hore", "link down"},
    {"port blokuje", "port blocking"},
    {"ciel je za vstupnym portom", "destination behind the arrival port"},
    {"ziadna cesta", "no route"},
    {"TTL vyprsal", "TTL expired"},
    {"ARP bez odpovede", "ARP unanswered"},
    {"nikto ho neprebera", "nobody takes it"},
    {"prisiel neskoro", "came too late"},
    {"plna fronta", "queue full"},
    {"nechceny v tomto stave", "not wanted in this state"},
};
static_assert(std::size(DROP_TEXTS) == std::size_t(DropReason::Count));

void appendValue(std::string& out, const EventValue& v)
{
    if (const auto* s = std::get_if<std::string_view>(&v)) {
        out += *s;
    } else if (const auto* n = std::get_if<long long>(&v)) {
        out += std::to_string(*n);
    } else if (const auto* ip = std::get_if<IpAddress>(&v)) {
        for (int i = 0; i < 4; ++i) {
            if (i)
                out += '.';
            out += std::to_string(ip->octet(i));
        }
    } else if (const auto* mac = std::get_if<MacAddress>(&v)) {
        out += macColonText(mac->text());
    }
}

long long numberOf(const ModelEvent& event, std::string_view key)
{
    const EventValue* v = event.field(key);
    const auto* n = v ? std::get_if<long long>(v) : nullptr;
    return n ? *n : 0;
}

std::string renderDecision(const ModelEvent& event, Language language)
{
    const DecisionText* text = nullptr;
    for (const DecisionText& d : DECISIONS)
        if (d.kind == event.kind)
            text = &d;
    if (!text)
        return {};
    const bool english = language == Language::English;
    const std::string_view form = english ? text->english : text->slovak;
    std::string out;
    for (std::size_t i = 0; i < form.size();) {
        if (form[i] != '{') {
            out += form[i++];
            continue;
        }
        const std::size_t end = form.find('}', i);
        const std::string_view key = form.substr(i + 1, end - i - 1);
        i = end + 1;
        if (key == "reason") {
            const long long r = numberOf(event, "reason");
            if (r >= 0 && r < (long long)std::size(DROP_TEXTS))
                out += DROP_TEXTS[r][english ? 1 : 0];
        } else if (key == "nextTtl") {
            out += std::to_string(numberOf(event, "ttl") - 1);
        } else if (key == "via") {
            // A connected route has no next hop.
            if (const EventValue* v = event.field("via")) {
                out += english ? " via " : " cez ";
                appendValue(out, *v);
            }
        } else if (key == "ports" && textOf(event, "ports").empty()) {
            out += english ? "none" : "ziadne";
        } else if (const EventValue* v = event.field(key)) {
            appendValue(out, *v);
        }
    }
    return out;
}

} // namespace

const char* eventKindName(EventKind kind)
{
    return KINDS[std::size_t(kind)].name;
}

std::string renderEvent(const ModelEvent& event, Language language)
{
    switch (event.kind) {
    case EventKind::Untyped:
        return std::string(textOf(event, "text"));
    default:
        return isDecision(event.kind) ? renderDecision(event, language) : std::string();
    }
}
