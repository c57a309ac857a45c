#pragma once
// One event of the model: what a device did or decided at the simulation's
// present instant, as a kind and its fields. Every line of the event log is
// rendered from one event (c_eventcatalogue.cpp holds, per kind, its name
// and its rendering in each language); decision kinds have no log line and
// feed the reasons a stepped frame shows.
//
// An event and its fields are views valid only during the call that
// reports it: whoever keeps one renders or copies it there.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "base/ipaddress.h"
#include "base/language.h"
#include "base/macaddress.h"

class C_Device;

enum class EventKind : std::uint16_t {
    // Lines of the log.
    Untyped, // "text": a line that has no kind of its own yet

    // Decisions (no log line).
    FirstDecision,

    // What a device decided about a frame or packet in hand, and why.
    SwitchForwards,   // "mac", "port": the destination is known on that port
    SwitchFloods,     // "mac", "ports": unknown destination, sent to the others
    SwitchBroadcast,  // "ports": a broadcast, sent to the others
    HubRepeats,       // "ports"
    RouteMatch,       // "destination", "code", "network", "prefix", ["via"], "interface", "ttl"
    ArpWait,          // "address": no MAC for the next hop yet
    ArpKnown,         // "address", "mac", "what": the next hop's MAC is known
    ArpResolved,      // "address", "mac": a packet that waited for it leaves
    ArpAnswers,       // "mac": an ARP request for this interface
    EchoAnswers,      // an echo request for this device
    EchoTaken,        // an echo reply for this device
    Dropped,          // "reason": the DropReason (c_packet.h) as a number

    Count
};

using EventValue = std::variant<std::string_view, long long, IpAddress, MacAddress>;

struct EventField {
    std::string_view key;
    EventValue value;
};

struct ModelEvent {
    EventKind kind;
    // The device it happened at; null for events of no device.
    const C_Device* device = nullptr;
    std::initializer_list<EventField> fields;

    // The field of that key, or null.
    const EventValue* field(std::string_view key) const
    {
        for (const EventField& f : fields)
            if (f.key == key)
                return &f.value;
        return nullptr;
    }
};

constexpr bool isDecision(EventKind kind)
{
    return kind >= EventKind::FirstDecision;
}

// The kind's name in the JSON log: "untyped", ...
const char* eventKindName(EventKind kind);
// The log line of a log kind, without the time stamp, in the language; of
// a decision, what the device decided ("knows 02:.. on port 2: forwards").
std::string renderEvent(const ModelEvent& event, Language language);
