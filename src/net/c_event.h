#pragma once
// One event of the model: what a device did or decided at the simulation's
// present instant, as a kind and its fields. Every line of the event log is
// rendered from one event (c_eventcatalogue.cpp holds, per kind, its name
// and its rendering in each language); decision kinds have no log line and
// feed the reasons a stepped frame shows.
//
// An event and its fields are views valid only during the call that
// reports it: whoever keeps one renders or copies it there.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/ipaddress.h"
#include "base/language.h"
#include "base/macaddress.h"

class C_Device;

enum class EventKind : std::uint16_t {
    // Lines of the log.
    Untyped,  // "text": a line that has no kind of its own yet

    // The model's addresses and tables.
    IpSet,
    MacSet,
    DnsServerSet,
    IpWithoutMask,
    MacTableRemoved,
    ArpEntryExpired,
    ArpMacUpdated,
    ArpIpUpdated,
    // ARP on an interface.
    ArpRequestSent,
    ArpNotAnswering,
    ArpReplySent,
    ArpReplyFor,
    ArpReplyMac,
    ArpUnknown,
    ArpAnnounced,
    ArpPendingSent,
    ArpWaitDropped,
    QueueFull,
    InterfaceDownDrops,
    NotForMe,
    DhcpNoClient,
    // IP, ICMP, ping.
    WrongIp,
    IgmpIgnored,
    UnknownNetworkProtocol,
    NoRoute,
    Routed,
    IcmpSent,
    IcmpUndelivered,
    IcmpTimeExceeded,
    IcmpEchoAnswered,
    PingLateReply,
    PingUnexpectedReply,
    PingReply,
    // Services.
    PingStarted,
    HttpClientStarted,
    DnsClientStarted,
    HttpServerStarted,
    DnsServerStarted,
    ConfigSaved,
    ConfigLoaded,
    ServerRequest,
    ServerStopped,
    ServerReplied,
    NoDnsClient,
    NameNotResolved,
    HttpNameNotResolved,
    HttpClientWrongState,
    HttpConnectTimeout,
    HttpFirstPacketTimeout,
    DnsFromCache,
    DnsClientRequest,
    DnsClientNoAnswer,
    DnsClientAnswer,
    DnsClientNoServers,
    DnsClientNeedsServices,
    UdpNoApplication,
    TcpNoFreeSession,
    TcpNoSession,
    TcpNoSessionDropped,
    TcpSessionFreed,
    TcpSegmentSent,
    TcpEstablished,
    TcpAppNotWaiting,
    DhcpClientInterfaceDown,
    DhcpClientRequest,
    DhcpUnexpectedResponse,
    DhcpClientDone,
    // RIP.
    RipUpdateSent,
    RipUpdateReceived,
    RipHopCountOver,
    RipBadAddress,
    RipRouteInvalidated,
    RipHopCountIgnored,
    RipRouteAdded,
    RipRouteTimerReset,
    RipGarbageTimerReset,
    RipRouteMarkedInvalid,
    RipRouteRemoved,
    // Switches and hubs.
    SwitchStarted,
    ManagedSwitchStarted,
    HubStarted,
    StpTimerStarted,
    SwitchDrops,
    ManagedSwitchSends,
    ManagedSwitchFloods,
    HubRepeats,
    BridgeState,
    // The spanning tree.
    StpRootPort,
    StpDesignatedPort,
    StpPortState,
    StpPortBlocking,
    StpSends,
    StpRootSends,
    StpReceived,
    StpRootReceived,
    StpReceivedUnknown,
    StpRootReceivedUnknown,
    StpNoLongerRoot,
    StpTopologyChange,
    StpRootTopologyChange,
    StpLostRootPort,
    StpMaxAgeExpired,
    StpInitExpired,
    StpRootInitExpired,
    // The simulator around the model.
    SimulatorStarted,
    LoadStarted,
    RefreshStarted,
    DeviceReady,
    ConnectionReady,
    MemoryPaused,
    CaptureEnded,
    CaptureFailed,

    // Decisions (no log line).
    FirstDecision,

    // What a device decided about a frame or packet in hand, and why.
    SwitchForwards,   // "mac", "port": the destination is known on that port
    SwitchFloods,     // "mac", "ports": unknown destination, sent to the others
    SwitchBroadcast,  // "ports": a broadcast, sent to the others
    HubRepeatsTo,     // "ports"
    RouteMatch,       // "destination", "code", "network", "prefix", "via" (0.0.0.0: none), "interface", "ttl"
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

    EventField() = default;
    constexpr EventField(std::string_view k, EventValue v) : key(k), value(v) {}
    // Any whole number (a flag as 0 or 1) as a number; a C string as text.
    template <std::integral T>
    constexpr EventField(std::string_view k, T n) : key(k), value(static_cast<long long>(n))
    {
    }
    constexpr EventField(std::string_view k, const char* text) : key(k), value(std::string_view(text)) {}
};

struct ModelEvent {
    EventKind kind;
    // The device it happened at; null for events of no device.
    const C_Device* device = nullptr;
    std::initializer_list<EventField> fields = {};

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

// The kind's name in the JSON log: "untyped", "arp-request-sent", ...
const char* eventKindName(EventKind kind);
// The kind of that name, or nothing.
std::optional<EventKind> eventKindNamed(std::string_view name);
// The log line of a log kind, without the time stamp, in the language; of
// a decision, what the device decided ("knows 02:.. on port 2: forwards").
std::string renderEvent(const ModelEvent& event, Language language);
// The same line appended to out, for an event given by its parts (the
// device's name empty for none).
void appendEventText(std::string& out, EventKind kind, std::string_view device, std::span<const EventField> fields,
                     Language language);
// A field's value as the line shows it (addresses in their text form).
void appendEventValue(std::string& out, const EventValue& value);
