/*
 * Turns model events into Slovak or English text and maps event kinds to names and back. The table
 * KINDS, indexed by the number of the EventKind, holds a name and one template per language.
 * renderEvent chooses between two renderers: log kinds go to appendEventText, which fills in field
 * values as they are, and decision kinds go to renderDecision, which also derives text that no
 * field holds, such as a drop's reason in words. The tables are constant and the output goes to
 * the caller's string or a new one, so calls share no changing state.
 */
#include <charconv>
#include <cstddef>
#include <iterator>

#include "base/texthelpers.h"
#include "net/c_device.h"
#include "net/c_event.h"
#include "protocols/c_packet.h"

namespace {

// Per kind: its name and its line in each language. A line is text with
// fields in braces: "{device}" is the device's name, "{key}" the field of
// that key, "{key?yes|no}" the text `yes` when the (number) field is not
// zero, else `no`.
struct KindText {
    // eventKindName hands this pointer out and eventKindNamed compares with it, so names must
    // differ from row to row: of two equal names only the first row would be found.
    const char* name;
    // The views point at string literals, which live as long as the program, so the renderers can
    // cut pieces out of them without copying. The two languages need not use the same fields: the
    // Slovak text of arp-mac-updated does without {ip}.
    std::string_view slovak;
    std::string_view english;
};

// Row n belongs to the EventKind with number n, so a new kind goes to the same place in the enum
// and here. Keys in braces must be spelled as the reporting code spells them: setPreferredDns
// reports "which" and "ip", and the dns-server-set row asks for {which} and {ip}. In a log line a
// plain {key} that the event does not carry prints nothing and raises no error. The first-decision
// row is a marker with empty texts that keeps the rows after it at their numbers.
constexpr KindText KINDS[] = {
    {"untyped", "{text}", "{text}"},

    {"ip-set", "<{device}> nastavil IP na: [{ip}] s maskou [{mask}] ",
     "{device} sets its IP address to {ip} with mask {mask}"},
    {"mac-set", "<{device}> nastavil MAC na : [{mac}] ", "{device} sets its MAC address to {mac}"},
    {"dns-server-set", "<{device}> nastavil {which} DNS IP na: [{ip}]", "{device} sets its {which} DNS server to {ip}"},
    {"ip-without-mask", "IP Address was set without network mask", "An IP address was set without a network mask"},
    {"mac-table-removed", "{device} vyhadzuje z tabulky MAC adresu: {mac}",
     "{device} removes MAC address {mac} from its table"},
    {"arp-entry-expired", " ARP zaznam s mac: [{mac}] zmazany ", "The ARP entry of MAC address {mac} has expired"},
    {"arp-mac-updated", " upravena MAC adresa {mac}", "The ARP entry of {ip} now points to MAC address {mac}"},
    {"arp-ip-updated", " upravena IP adresa {mac}", "The ARP entry of MAC address {mac} now holds IP address {ip}"},

    {"arp-request-sent", "{device} poslal ziadost o MAC pre IP:  {ip}",
     "{device} asks by ARP for the MAC address of {ip}"},
    {"arp-not-answering", "{device} neodpovedam na ARP request",
     "{device} does not answer an ARP request that is not for it"},
    {"arp-reply-sent", "{device} ARP response poslany", "{device} sends an ARP reply"},
    {"arp-reply-for", "{device} pre danu IP {ip}", "{device} receives an ARP reply for IP address {ip}"},
    {"arp-reply-mac", "{device} ziskana MAC {mac}", "{device} learns MAC address {mac}"},
    {"arp-unknown", "-------> ARP unknown !!!", "An ARP packet of unknown type is dropped"},
    {"arp-announced", "{device} poslal ARP oznamenie pre IP:  {ip}", "{device} announces its IP address {ip} by ARP"},
    {"arp-pending-sent", "{device} nasiel sa paket, ktory moze byt poslany na IP:  {ip}",
     "{device} sends a waiting packet to {ip}, its MAC address is now known"},
    {"arp-wait-dropped", "{device} vyhadzuje z cakajucich paketov paket s dst IP:  {ip}",
     "{device} drops a waiting packet to {ip}: no ARP reply came"},
    {"queue-full",
     "<{device}> port {port} zahadzuje ramce, plny {transmit?vystupny|vstupny} buffer: zahodenych {dropped} ramcov "
     "(spolu {total})",
     "{device} port {port} drops frames, its {transmit?output|input} buffer is full: {dropped} frames dropped "
     "({total} in all)"},
    {"interface-down-drops", "<{device}> ma interface DOWN -> zahadzuje pakety co maju ist von",
     "{device} has its interface down: it drops outgoing packets"},
    {"not-for-me", "{device} prisiel paket ktory nie je pre mna a ma dst MAC:  {mac}",
     "{device} receives a frame for MAC address {mac}, which is not its own"},
    {"dhcp-no-client", "{device} dostal DHCP response, ale nedisponuje klientom",
     "{device} receives a DHCP reply but has no DHCP client"},

    {"wrong-ip", "{device} Prisiel mi IP paket so zlou IP",
     "{device} receives an IP packet for an address not its own"},
    {"igmp-ignored", "{device} prisiel IGMP paket(not implemented) ", "{device} ignores an IGMP packet"},
    {"unknown-network-protocol", "{device} prisiel paket s nedefinovanym protokolom na sietovej vrstve ! ",
     "{device} receives a packet of an unknown network protocol"},
    {"no-route", "{device} neviem smerovat paket na: ", "{device} has no route to {ip}: the packet is dropped"},
    {"routed", "{device} Smerujem paket z portu {from} na port {to}",
     "{device} routes a packet to {ip} from port {from} to port {to}"},
    {"icmp-sent", "{device} Posiela ICMP paket", "{device} sends an ICMP packet"},
    {"icmp-undelivered", "{device} ------> Echo Undelivered", "{device} receives an ICMP destination unreachable"},
    {"icmp-time-exceeded", "{device} ------> Time Exceeded", "{device} receives an ICMP time exceeded"},
    {"icmp-echo-answered", "{device} odpoveda na 'echo request' paket", "{device} answers an echo request"},
    {"ping-late-reply", "{device} prisiel 'echo reponse' paket po timeoute",
     "{device} receives an echo reply after its timeout"},
    {"ping-unexpected-reply", "{device} prisiel 'echo reponse' paket, ktory uz necakame",
     "{device} receives an echo reply it no longer waits for"},
    {"ping-reply", "{device} prisiel 'echo reponse' paket v timeoute", "{device} receives an echo reply in time"},

    {"ping-started", "{device} PROCESS PING COMMAND STARTED", "{device} starts a ping"},
    {"http-client-started", "{device} PROCESS HTTP Client Service STARTED", "{device} starts its web client"},
    {"dns-client-started", "{device} PROCESS DNS Client Service STARTED", "{device} starts its DNS client"},
    {"http-server-started", "{device} PROCESS HTTP Server Service STARTED", "{device} starts its web server"},
    {"dns-server-started", "{device} PROCESS DNS Server Service STARTED", "{device} starts its DNS server"},
    {"config-saved", "{device}: save {service} Server configuration to file (' {file} ')",
     "{device} saves its {service} server configuration to '{file}'"},
    {"config-loaded", "{device}: load {service} Server configuration from file (' {file} ')",
     "{device} loads its {service} server configuration from '{file}'"},
    {"server-request", "{device} {service} server dostal ziadost", "{device}: the {service} server receives a request"},
    {"server-stopped", "{device} {service} server je ZASTAVENY !",
     "{device}: the {service} server is stopped, the request is dropped"},
    {"server-replied", "{device} {service} server poslal odpoved na ziadost",
     "{device}: the {service} server answers a request"},
    {"no-dns-client", "Error - DNS client not exist on device: {device}",
     "Error: {device} has no DNS client to resolve a name"},
    {"name-not-resolved", "Error resolving HOST NAME: {name}", "Error: the host name {name} could not be resolved"},
    {"http-name-not-resolved", "Error - DNS resolving error(for HTTP) on device: {device}",
     "Error: {device} could not resolve the name of the web server"},
    {"http-client-wrong-state", "{device} -> wrong HTTP client state !",
     "{device}: the web client is in a wrong state"},
    {"http-connect-timeout", "{device} :: {application} vyprsal timeout na connection",
     "{device}: {application} gives up, the connection timed out"},
    {"http-first-packet-timeout", "{device} :: {application} vyprsal timeout na ziskanie prveho paketu",
     "{device}: {application} gives up, no first packet came in time"},
    {"dns-from-cache", "{device} DNS zaznam ziskany z DNS cache klienta",
     "{device}: the DNS client finds the name in its cache"},
    {"dns-client-request", "{device} DNS klient poslal ziadost", "{device}: the DNS client sends a request"},
    {"dns-client-no-answer", "{device} DNS klient neziskal udaje !", "{device}: the DNS client gets no answer"},
    {"dns-client-answer", "{device} DNS klient uspesne ziskal odpoved na ziadost",
     "{device}: the DNS client gets an answer"},
    {"dns-client-no-servers", "{device} DNS klient nedisponuje IP adresami DNS serverov",
     "{device}: the DNS client knows no DNS server address"},
    {"dns-client-needs-services", "Je potrebne aby existoval UDP aj IP service, pre vytvorenie DNS klienta !",
     "A DNS client needs both the UDP and the IP service"},
    {"udp-no-application",
     "{device} prisiel UDP paket na port: '{port}', pre ktory nie je registrovana aplikacna sluzba! ",
     "{device} receives a UDP packet for port {port}, where no application listens"},
    {"tcp-no-free-session", "{device} TCP sluzba nema volnu session, spojenie sa nevytvori",
     "{device}: TCP has no free session, no connection is made"},
    {"tcp-no-session", "{device} TCP sluzba dostala paket, pre ktory nie je vytvorena session",
     "{device}: TCP receives a segment for which no session exists"},
    {"tcp-no-session-dropped", "{device} TCP sluzba nema volnu session, paket zahodeny",
     "{device}: TCP has no free session, the segment is dropped"},
    {"tcp-session-freed", "{device} uvolnil session", "{device} frees a TCP session"},
    {"tcp-segment-sent",
     "<{device}>: f:'{flags}' s: '{sequence}' a: '{acknowledgement}' src [{port}] dst [{remote-port}] na IP [{ip}] ",
     "{device} sends a TCP segment: flags {flags}, seq {sequence}, ack {acknowledgement}, port {port} to "
     "{ip} port {remote-port}"},
    {"tcp-established", "<{device}>: Session ESTABLISHED na porte [{port}] s dst portom [{remote-port}] na IP [{ip}] ",
     "{device}: TCP session established from port {port} to {ip} port {remote-port}"},
    {"tcp-app-not-waiting", "{device} :: {application} uz necaka na vytvorenie spojenia!!! ",
     "{device}: {application} no longer waits for the connection"},
    {"dhcp-client-interface-down", "{device} DHCP klient nemohol poslat ziadost, lebo interface je DOWN",
     "{device}: the DHCP client cannot send a request, the interface is down"},
    {"dhcp-client-request", "{device} DHCP klient poslal ziadost", "{device}: the DHCP client sends a request"},
    {"dhcp-unexpected-response", "{device} odstranil neocakavany DHCP response paket",
     "{device} drops a DHCP reply it did not expect"},
    {"dhcp-client-done", "{device} DHCP klient spracoval ziadost",
     "{device}: the DHCP client takes the offered address"},

    {"rip-update-sent", "{device} RIP update poslany na port {port}", "{device} sends a RIP update on port {port}"},
    {"rip-update-received", "{device} prijal update", "{device} receives a RIP update"},
    {"rip-hop-count-over", "{device} prijal paket s hopCount > 16",
     "{device} ignores a RIP route to {network} with a hop count over 16"},
    {"rip-bad-address", "{device} prijal IP typu D, E, broadcast alebo 0.0.0.0",
     "{device} ignores a RIP route to {network}: a class D or E, broadcast or 0.0.0.0 address"},
    {"rip-route-invalidated", "{device} cesta zneplatnena, hop count = 16",
     "{device} marks the route to {network} unreachable: hop count 16"},
    {"rip-hop-count-ignored", "{device} hop count = 16, ignorujem",
     "{device} ignores a route to {network} with hop count 16"},
    {"rip-route-added", "{device} pridana nova cesta",
     "{device} adds a RIP route to {network} {mask} via {next-hop}, metric {metric}"},
    {"rip-route-timer-reset", "{device} ROUTE casovac reinicializovany",
     "{device} refreshes the route to {network}: its timer starts again"},
    {"rip-garbage-timer-reset", "{device} GARBAGE casovac reinicializovany",
     "{device} takes the route to {network} back: its timers start again"},
    {"rip-route-marked-invalid", "{device} Cesta oznacena ako neplatna: do  {network}",
     "{device} marks the route to {network} invalid"},
    {"rip-route-removed", "{device} Cesta zrusena!: do  {network}", "{device} removes the route to {network}"},

    {"switch-started", "{device}  (SWITCH)STARTED!", "{device} (switch) starts"},
    {"managed-switch-started", "{device}  (M SWITCH)STARTED!", "{device} (managed switch) starts"},
    {"hub-started", "{device}  (HUB) STARTED!", "{device} (hub) starts"},
    {"stp-timer-started", "{device}  (M SWITCH {timer} Timer)STARTED!", "{device} starts its {timer} timer"},
    {"switch-drops", "{device} Zahadzuje paket", "{device} drops a frame"},
    {"managed-switch-sends", "{device}  Posiela paket", "{device} forwards a frame"},
    {"managed-switch-floods", "{device}  Send Broadcast", "{device} floods a frame to its other ports"},
    {"hub-repeats", "{device} Send Broadcast", "{device} repeats a frame to its other ports"},
    {"bridge-state", "{device} change state to {state}", "{device} changes state to {state}"},

    {"stp-root-port", "{device} root port: {port}", "{device} chooses port {port} as its root port"},
    {"stp-designated-port", "{device} designated port: {port}", "{device} makes port {port} a designated port"},
    {"stp-port-state", "{device} port {port} change state to {state}", "{device} port {port} changes state to {state}"},
    {"stp-port-blocking", "{device} port change state to blocking", "{device} puts a port in blocking state"},
    {"stp-sends", "{device}  posiela {bpdu}", "{device} sends {bpdu}"},
    {"stp-root-sends", "{device}  Root posiela {bpdu}", "{device} (root) sends {bpdu}"},
    {"stp-received", "{device}  prisiel {bpdu}", "{device} receives {bpdu}"},
    {"stp-root-received", "{device}  Root prisiel {bpdu}", "{device} (root) receives {bpdu}"},
    {"stp-received-unknown", "{device}  prisiel neznamy", "{device} receives an unknown BPDU"},
    {"stp-root-received-unknown", "{device}  Root prisiel neznamy", "{device} (root) receives an unknown BPDU"},
    {"stp-no-longer-root", "{device}  !!!!!!!! uz nie je root", "{device} is no longer the root"},
    {"stp-topology-change", "{device}  zmena topologie", "{device} sees a topology change"},
    {"stp-root-topology-change", "{device} Root zmena topologie", "{device} (root) sees a topology change"},
    {"stp-lost-root-port", "{device}  stratil root port", "{device} loses its root port"},
    {"stp-max-age-expired", "{device}  vyprsal Max age timer", "{device}: the max age timer expires"},
    {"stp-init-expired", "{device}  vyprsal Init timer", "{device}: the init timer expires"},
    {"stp-root-init-expired", "{device} Root vyprsal Init timer", "{device} (root): the init timer expires"},

    {"simulator-started", "Start Simulator!", "The simulator starts"},
    {"load-started", "Load process STARTED!", "Loading starts"},
    {"refresh-started", "Refresh process ADDED and STARTED!", "The refresh process starts"},
    {"device-ready", "{what} ready!", "{what} is ready"},
    {"connection-ready", "Connection ready!", "The connection is ready"},
    {"memory-paused", "Simulacia pozastavena: pamat programu {used} MB prekrocila limit {limit} MB",
     "The simulation pauses: the program uses {used} MB, over its limit of {limit} MB"},
    {"capture-ended", "Zaznam do suboru '{file}' ukonceny{cable-gone?, kabel bol odstraneny|}, ramcov: {frames}",
     "The capture to '{file}' ends{cable-gone? (the cable was removed)|}: {frames} frames"},
    {"capture-failed",
     "Zaznam do suboru '{file}' zastaveny pre chybu zapisu ({error}), ramcov v subore: {written} z {frames}",
     "The capture to '{file}' stops on a write error ({error}): {written} of {frames} frames in the file"},

    {"first-decision", "", ""},

    // Decisions: renderDecision fills them in ({reason} is the drop's
    // reason in words, {nextTtl} the TTL less one, {via} " via X" when the
    // route has a next hop, MACs in colon form).
    {"switch-forwards", "pozna {mac} na porte {port}: posiela dalej", "knows {mac} on port {port}: forwards"},
    {"switch-floods", "nepozna {mac}: posiela na porty {ports}", "does not know {mac}: floods to ports {ports}"},
    {"switch-broadcast", "broadcast: posiela na porty {ports}", "broadcast: floods to ports {ports}"},
    {"hub-repeats-to-ports", "opakuje na porty {ports}", "repeats to ports {ports}"},
    {"route-match",
     "{destination} zodpoveda {code} {network}/{prefix}{via} na {interface}, TTL {ttl} na {nextTtl}, nove MAC",
     "{destination} matches {code} {network}/{prefix}{via} on {interface}, TTL {ttl} to {nextTtl}, new MACs"},
    {"arp-wait", "nema MAC pre {address}: pyta sa cez ARP, paket caka",
     "has no MAC for {address}: asks by ARP, the packet waits"},
    {"arp-known", "ma {mac} pre {address}: posiela {what} paket", "has {mac} for {address}: sends the {what} packet"},
    {"arp-resolved", "zistil {mac} pre {address}: posiela cakajuci paket",
     "learned {mac} for {address}: sends the waiting packet"},
    {"arp-answers", "ARP ziadost pre nas: odpoveda s {mac}", "ARP request for us: answers with {mac}"},
    {"echo-answers", "echo request pre nas: odpoveda", "echo request for us: answers"},
    {"echo-taken", "echo reply pre nas: pre ping", "echo reply for us: to ping"},
    {"dropped", "zahadzuje: {reason}", "drops: {reason}"},
};
// The array takes its size from its rows, so a kind added to the enum without a row here stops the
// build. Only the count is compared: two rows in the wrong order would still compile, and each
// kind would then show the other's name and text.
static_assert(std::size(KINDS) == std::size_t(EventKind::Count));

// Does for a span what ModelEvent::field does for an event, since appendEventText gets its fields
// without a ModelEvent. If a key occurs twice, the first field counts. The pointer leads into the
// caller's fields and is valid only as long as they are.
const EventField* findField(std::span<const EventField> fields, std::string_view key)
{
    // Taken by reference because the address of the element is returned; the address of a loop
    // copy would dangle.
    for (const EventField& f : fields)
        if (f.key == key)
            return &f;
    return nullptr;
}

// --- decisions ------------------------------------------------------------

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
// renderDecision uses the number of the DropReason as the row index, so the rows must follow the
// order of that enum. As with KINDS, the build checks the count but not the order.
static_assert(std::size(DROP_TEXTS) == std::size_t(DropReason::Count));

// Addresses as a student reads them: MACs with colons.
void appendDecisionValue(std::string& out, const EventValue& v)
{
    // The variant holds one of four types, and get_if gives null for the other three, so exactly
    // one branch runs. The characters are copied into out, which therefore does not depend on the
    // event's views afterwards.
    if (const auto* s = std::get_if<std::string_view>(&v)) {
        out += *s;
    } else if (const auto* n = std::get_if<long long>(&v)) {
        // One branch is enough for numbers: the EventField constructor has already turned other
        // whole number types, and flags, into long long.
        out += std::to_string(*n);
    } else if (const auto* ip = std::get_if<IpAddress>(&v)) {
        for (int i = 0; i < 4; ++i) {
            if (i)
                out += '.';
            out += std::to_string(ip->octet(i));
        }
    } else if (const auto* mac = std::get_if<MacAddress>(&v)) {
        // The one value that differs from appendEventValue, which writes a MAC as writeText gives
        // it, without the change to colon form.
        out += macColonText(mac->text());
    }
}

// Reads a field as a number. A field that is absent or holds another type counts as 0, so callers
// need no check of their own but cannot tell a missing field from a real 0.
long long numberOf(const ModelEvent& event, std::string_view key)
{
    const EventValue* v = event.field(key);
    const auto* n = v ? std::get_if<long long>(v) : nullptr;
    return n ? *n : 0;
}

// Fills in the template of a decision kind. It knows the derived keys reason, nextTtl and via, and
// the fallback for ports; other keys are looked up in the event. Unlike appendEventText it handles
// neither {device} nor the {key?yes|no} form, so the decision rows must do without both, and the
// device's name has to come from whoever shows the text.
std::string renderDecision(const ModelEvent& event, Language language)
{
    const KindText& text = KINDS[std::size_t(event.kind)];
    const bool english = language == Language::English;
    const std::string_view form = english ? text.english : text.slovak;
    std::string out;
    // The loop header does not advance i: each pass either copies one character or jumps behind a
    // closing brace. In "knows {mac} on port {port}: forwards" the brace opens at 6 and closes at
    // 10, so the key is the 3 characters from 7, "mac", and i goes on at 11.
    for (std::size_t i = 0; i < form.size();) {
        if (form[i] != '{') {
            out += form[i++];
            continue;
        }
        // A decision template must close each brace it opens. Without a '}' end would be npos, end
        // + 1 would wrap to 0, and the loop would begin the template again without end.
        const std::size_t end = form.find('}', i);
        const std::string_view key = form.substr(i + 1, end - i - 1);
        i = end + 1;
        if (key == "reason") {
            const long long r = numberOf(event, "reason");
            // The range check keeps a number outside the table from being used as an index; the
            // reason is then left blank. Reason 8 picks the ninth row, which gives "drops: TTL
            // expired" in English.
            if (r >= 0 && r < (long long)std::size(DROP_TEXTS))
                out += DROP_TEXTS[r][english ? 1 : 0];
        } else if (key == "nextTtl") {
            // The event carries the TTL as the packet arrived with it, and the line shows the
            // step: with ttl 64 the template reads "TTL 64 to 63".
            out += std::to_string(numberOf(event, "ttl") - 1);
        } else if (key == "via") {
            // A connected route has no next hop (0.0.0.0).
            const EventValue* v = event.field("via");
            if (const auto* ip = v ? std::get_if<IpAddress>(v) : nullptr; ip && !ip->isZero()) {
                out += english ? " via " : " cez ";
                appendDecisionValue(out, *v);
            }
        } else if (const EventValue* p = event.field("ports");
                   key == "ports" && (!p || !std::get_if<std::string_view>(p) || std::get<std::string_view>(*p).empty())) {
            // Reached only for the key ports, when the field is absent, is not text or is empty,
            // so that a flood with no port to go to reads "floods to ports none". A list with text
            // in it fails the condition and is printed by the next branch.
            out += english ? "none" : "ziadne";
        } else if (const EventValue* v = event.field(key)) {
            // The general case: the key names a field and its value is printed. A key that matches
            // no field prints nothing, and the rest of the template follows as usual.
            appendDecisionValue(out, *v);
        }
    }
    return out;
}

} // namespace

const char* eventKindName(EventKind kind)
{
    // The index is not checked, so kind must be a real kind below Count. The returned pointer is
    // to a literal and never needs freeing. Decision kinds have names here too, although they have
    // no log line.
    return KINDS[std::size_t(kind)].name;
}

// The reverse of eventKindName: for a real kind, looking up its name gives the same kind back. The
// match is exact, including case, and an unknown or empty name gives nullopt. Names of decision
// kinds are found as well, and so is the marker's name, so a caller that wants only log kinds has
// to ask isDecision.
std::optional<EventKind> eventKindNamed(std::string_view name)
{
    // The row number is the kind's number, which is why the index can be cast straight back to
    // EventKind.
    for (std::size_t i = 0; i < std::size(KINDS); ++i)
        if (name == KINDS[i].name)
            return EventKind(i);
    return std::nullopt;
}

// Appends to out and leaves what is already there. Numbers and addresses are formatted in small
// buffers on the stack, so the only memory that may be allocated here is that of out itself.
void appendEventValue(std::string& out, const EventValue& value)
{
    if (const auto* s = std::get_if<std::string_view>(&value)) {
        out += *s;
    } else if (const auto* n = std::get_if<long long>(&value)) {
        // The longest long long, -9223372036854775808, has 20 characters, so 24 are enough and the
        // error code of to_chars needs no check. to_chars writes no terminating zero; its ptr
        // marks the end of the digits.
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, *n).ptr);
    } else if (const auto* ip = std::get_if<IpAddress>(&value)) {
        char buf[16];
        char* p = buf;
        for (int i = 0; i < 4; ++i) {
            if (i)
                *p++ = '.';
            p = std::to_chars(p, buf + sizeof buf, unsigned(ip->octet(i))).ptr;
        }
        out.append(buf, p);
    } else if (const auto* mac = std::get_if<MacAddress>(&value)) {
        // Sized to the text exactly, with no room for a terminating zero, so it is appended by
        // length. All TEXT_LENGTH characters are taken, and writeText has to fill them all.
        char buf[MacAddress::TEXT_LENGTH];
        mac->writeText(buf);
        out.append(buf, sizeof buf);
    }
}

// Takes an event in parts, so a line can also be made without a C_Device or a ModelEvent at hand.
// It is meant for log kinds: for a dropped decision it would print the reason as a bare number,
// and for a route match it would leave {nextTtl} blank, which is why renderEvent sends decisions
// elsewhere. The kind must be below Count, as the table index is not checked.
void appendEventText(std::string& out, EventKind kind, std::string_view device, std::span<const EventField> fields,
                     Language language)
{
    const KindText& k = KINDS[std::size_t(kind)];
    std::string_view text = language == Language::English ? k.english : k.slovak;
    // Room for the template and typical fields: one allocation at most.
    out.reserve(out.size() + text.size() + device.size() + 32);
    // Each pass copies the plain text up to the next brace, fills in that field and cuts both off
    // the front of text. From "{device} has no route to {ip}: the packet is dropped", the first
    // pass copies nothing, prints the name and leaves " has no route to {ip}: the packet is
    // dropped".
    while (!text.empty()) {
        const std::size_t open = text.find('{');
        // When no brace is left, open is npos and substr takes the whole rest, so the tail of the
        // line is written before the return below.
        out += text.substr(0, open);
        if (open == std::string_view::npos)
            return;
        const std::size_t close = text.find('}', open);
        // A brace that is never closed is not a field: it is printed as it stands, together with
        // the rest of the template.
        if (close == std::string_view::npos) {
            out += text.substr(open);
            return;
        }
        std::string_view key = text.substr(open + 1, close - open - 1);
        // Cut off before the key is handled, so that the continue below cannot meet the same field
        // again. key stays valid because it views the literal, not the variable text.
        text.remove_prefix(close + 1);
        // The name comes from the parameter and is tested first, so a field that happened to have
        // the key "device" would not be used.
        if (key == "device") {
            out += device;
            continue;
        }
        const std::size_t ask = key.find('?');
        // Without a '?' ask is npos, and substr then gives the whole key; with one, it gives the
        // part in front. "transmit?output|input" is looked up as "transmit".
        const EventField* f = findField(fields, key.substr(0, ask));
        if (ask != std::string_view::npos) {
            const std::string_view choices = key.substr(ask + 1);
            const std::size_t bar = choices.find('|');
            const long long* n = f ? std::get_if<long long>(&f->value) : nullptr;
            // A number other than 0 takes the text before the bar; 0, a missing field or a value
            // that is not a number takes the text after it. In the queue-full line transmit 1
            // gives "output" and 0 gives "input". Either side may be empty, as in the
            // capture-ended line, which adds nothing when the cable is still there. The chosen
            // text is copied as it is, so fields inside it would not be filled in.
            out += n && *n ? choices.substr(0, bar) : choices.substr(bar + 1);
        } else if (f) {
            appendEventValue(out, f->value);
        }
    }
}

std::string renderEvent(const ModelEvent& event, Language language)
{
    // Decisions need values worked out from their fields, which only renderDecision does. The test
    // relies on the enum keeping log kinds before FirstDecision and decisions after it.
    if (isDecision(event.kind))
        return renderDecision(event, language);
    std::string line;
    // An event of no device has a null pointer here and passes an empty name, so it must not be
    // dereferenced unchecked. The span only views the event's fields, which is enough because the
    // line is complete, with its own copy of the text, before the event can go away.
    appendEventText(line, event.kind, event.device ? std::string_view(event.device->getName()) : std::string_view(),
                        std::span<const EventField>(event.fields.begin(), event.fields.size()), language);
    return line;
}
