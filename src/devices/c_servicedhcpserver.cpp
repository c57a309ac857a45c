/*
 * Answers DHCP requests on behalf of a host and keeps the pool, the options and the leases behind
 * the answers. A process of its own takes each request from the incoming queue, decodes it, has
 * the answer built and sends it as an Ethernet frame or puts it straight into the queue of the
 * host's own client. Building an answer changes state: a known MAC gets its lease repeated, an
 * unknown one takes the next pool address and is recorded. The setters, the answers and the
 * configuration file all work on one configuration object.
 */
#include "devices/c_servicedhcpserver.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "devices/c_host.h"
#include "devices/c_servicedhcpclient.h"
#include "kernel/receive.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/c_routetable.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "services/c_messagecodec.h"

namespace {
// An octet that has reached this value carries into the octet on its left instead of becoming 255.
constexpr int LAST_HOST_OCTET = 254;
constexpr int FIRST_AFTER_CARRY = 2;

// The cast in body() is unchecked. It holds because the server's constructor creates this process
// and passes itself as the service.
class C_DhcpServerProcess : public C_ServiceProcess {
public:
    using C_ServiceProcess::C_ServiceProcess;
    void body() override { static_cast<C_ServiceDhcpServer*>(service)->run(); }
};

bool isFlag(int v)
{
    return v == 0 || v == 1;
}

// Smallest network that still has a host address besides network and
// broadcast: two host bits.
constexpr std::uint32_t MIN_HOST_PART = 3;
}  // namespace

bool isPoolHostAddress(IpAddress a, IpAddress mask)
{
    const std::uint32_t hostBits = ~C_RouteTable::rank(mask);
    if ((hostBits & (hostBits + 1)) != 0 || hostBits < MIN_HOST_PART)
        return false;
    const std::uint32_t host = C_RouteTable::rank(a) & hostBits;
    return host != 0 && host != hostBits;
}

bool advancePoolAddress(IpAddress& a)
{
    // The carry is worked out on a copy, so `a` keeps its value when the function returns false.
    IpAddress next = a;
    for (int i = 3; i >= 0; --i) {
        if (next.octet(i) < LAST_HOST_OCTET) {
            ++next.octet(i);
            a = next;
            return true;
        }
        if (i == 0)
            return false;
        next.octet(i) = FIRST_AFTER_CARRY;
    }
    return false;
}

std::vector<std::uint8_t> DhcpMessage::encode() const
{
    return encodeFields(*this);
}

bool DhcpMessage::decode(std::span<const std::uint8_t> bytes, DhcpMessage& out)
{
    return decodeFields(bytes, out);
}

std::vector<std::uint8_t> DhcpConfiguration::encode() const
{
    C_MessageWriter w;
    fields(*this, w);
    putTable(w, leases, capacity);
    return w.data();
}

ResultCode DhcpConfiguration::decode(std::span<const std::uint8_t> bytes, DhcpConfiguration& out)
{
    C_MessageReader r(bytes);
    // Filled apart from `out`, which is replaced only after the last check has passed.
    DhcpConfiguration c;
    fields(c, r);
    if (!r.ok() || !isFlag(c.poolConfigured) || !isFlag(c.hasGateway) || !isFlag(c.hasPreferredDns) ||
        !isFlag(c.hasAlternateDns))
        return ResultCode::FileMalformed;
    // Bytes left over after the lease table make the file malformed too, not only a table that is
    // too short.
    if (!getTable(r, c.leases, c.capacity, SERVER_TABLE_CAPACITY_LIMIT) || !r.atEnd())
        return ResultCode::FileMalformed;
    // The file holds no flags: a value is present when it is not 0.0.0.0.
    for (DhcpLease& l : c.leases) {
        // Address and mask share one flag, so either of them being non-zero is enough to set it.
        l.hasAddress = !(l.ip.isZero() && l.mask.isZero());
        l.hasGateway = !l.gateway.isZero();
        l.hasPreferredDns = !l.preferredDns.isZero();
        l.hasAlternateDns = !l.alternateDns.isZero();
    }
    out = std::move(c);
    return ResultCode::Ok;
}

C_ServiceDhcpServer::C_ServiceDhcpServer(C_Device* initDevice) : C_Service(initDevice)
{
    setProcess(std::make_unique<C_DhcpServerProcess>("DHCP Server", this));
}

C_ServiceDhcpServer::~C_ServiceDhcpServer() = default;

ResultCode C_ServiceDhcpServer::setPool(IpAddress first, IpAddress mask)
{
    if (!isPoolHostAddress(first, mask))
        return ResultCode::RefusedAddress;
    const auto& l = config.leases;
    // Only the pair counts: a lease with the same address under a different mask does not block
    // the pool.
    if (std::any_of(l.begin(), l.end(), [&](const DhcpLease& e) { return e.ip == first && e.mask == mask; }))
        return ResultCode::Exists;
    config.poolNext = first;
    config.poolMask = mask;
    // This also reopens a pool that buildAnswer closed after its last address.
    config.poolConfigured = 1;
    return ResultCode::Ok;
}

void C_ServiceDhcpServer::setGateway(IpAddress address)
{
    config.gateway = address;
    config.hasGateway = address.isZero() ? 0 : 1;
}

void C_ServiceDhcpServer::setPreferredDnsServer(IpAddress address)
{
    config.preferredDns = address;
    config.hasPreferredDns = address.isZero() ? 0 : 1;
}

void C_ServiceDhcpServer::setAlternateDnsServer(IpAddress address)
{
    config.alternateDns = address;
    config.hasAlternateDns = address.isZero() ? 0 : 1;
}

ResultCode C_ServiceDhcpServer::saveConfiguration(const std::string& fileName)
{
    log(EventKind::ConfigSaved, {{"service", "DHCP"}, {"file", fileName}});
    return writeConfigFile(fileName, config.encode()) ? ResultCode::Ok : ResultCode::FileNotOpened;
}

ResultCode C_ServiceDhcpServer::loadConfiguration(const std::string& fileName)
{
    log(EventKind::ConfigLoaded, {{"service", "DHCP"}, {"file", fileName}});
    std::vector<std::uint8_t> bytes;
    if (!readConfigFile(fileName, bytes))
        return ResultCode::FileNotOpened;
    // On success the pool, the options and all leases are replaced together; a malformed file
    // leaves the present ones in use.
    return DhcpConfiguration::decode(bytes, config);
}

// Leases hold the MAC as text, so the comparison is made on text. The result points into the lease
// vector and must not be kept once a lease is added or a configuration loaded.
const DhcpLease* C_ServiceDhcpServer::findLease(MacAddress mac) const
{
    const std::string text = mac.text();
    for (const DhcpLease& l : config.leases)
        if (l.mac == text)
            return &l;
    return nullptr;
}

// Keeps the table free of a second lease for one MAC or for one pair of address and mask. A lease
// that would break this is skipped silently.
void C_ServiceDhcpServer::recordLease(const DhcpLease& lease)
{
    if (lease.mac == MAC_BROADCAST.text() || lease.ip == IP_BROADCAST)
        return;
    const auto& l = config.leases;
    if (std::any_of(l.begin(), l.end(), [&](const DhcpLease& e) {
            return e.mac == lease.mac || (e.ip == lease.ip && e.mask == lease.mask);
        }))
        return;
    // The capacity is the number stored in the file; the vector grows by itself. A full table
    // doubles it, and the max() gets it off zero: 0, 1, 2, 4.
    if (int(l.size()) >= config.capacity)
        config.capacity = std::max(1, config.capacity * 2);
    config.leases.push_back(lease);
}

// More than a query: for a MAC without a lease it moves the pool on and records a lease.
DhcpMessage C_ServiceDhcpServer::buildAnswer(MacAddress mac)
{
    DhcpMessage answer;
    answer.mac = mac;
    // A renewal: the same values under the same flags as the first answer.
    if (const DhcpLease* lease = findLease(mac)) {
        answer.ip = lease->ip;
        answer.mask = lease->mask;
        answer.hasAddress = lease->hasAddress;
        answer.gateway = lease->gateway;
        answer.hasGateway = lease->hasGateway;
        answer.preferredDns = lease->preferredDns;
        answer.hasPreferredDns = lease->hasPreferredDns;
        answer.alternateDns = lease->alternateDns;
        answer.hasAlternateDns = lease->hasAlternateDns;
        return answer;
    }
    // Only host addresses of the pool's network are given; after the last
    // one the pool is exhausted.
    if (config.poolConfigured && isPoolHostAddress(config.poolNext, config.poolMask)) {
        answer.ip = config.poolNext;
        answer.mask = config.poolMask;
        answer.hasAddress = 1;
        IpAddress next = config.poolNext;
        if (!advancePoolAddress(next) || (next & config.poolMask) != (config.poolNext & config.poolMask) ||
            !isPoolHostAddress(next, config.poolMask))
            config.poolConfigured = 0;
        else
            config.poolNext = next;
    } else {
        // Reached with a closed pool, or with a next address that cannot be given, which a loaded
        // file may hold because decode checks only the flags. The answer then carries no address.
        config.poolConfigured = 0;
    }
    if (config.hasGateway) {
        answer.gateway = config.gateway;
        answer.hasGateway = 1;
    }
    if (config.hasPreferredDns) {
        answer.preferredDns = config.preferredDns;
        answer.hasPreferredDns = 1;
    }
    if (config.hasAlternateDns) {
        answer.alternateDns = config.alternateDns;
        answer.hasAlternateDns = 1;
    }
    recordLease(DhcpLease{mac.text(), answer.ip, answer.mask, answer.gateway, answer.preferredDns, answer.alternateDns,
                          answer.hasAddress, answer.hasGateway, answer.hasPreferredDns, answer.hasAlternateDns});
    return answer;
}

void C_ServiceDhcpServer::run()
{
    for (;;) {
        // Tested again after every wake-up, because being woken does not prove that a request is
        // waiting.
        if (simulationStopping || incomingQueue.empty()) {
            passivate();
            continue;
        }
        DhcpMessage request;
        {
            std::unique_ptr<C_Packet> packet = incomingQueue.take();
            if (!DhcpMessage::decode(packet->bytes(), request)) {
                dropAt(*device, std::move(packet), DropReason::Malformed);
                continue;
            }
        }
        // Tested after the request has been taken, so requests to a stopped server are used up and
        // not answered later when it runs again.
        if (!isRunning()) {
            log(EventKind::ServerStopped, {{"service", "DHCP"}});
            continue;
        }
        DhcpMessage answer = buildAnswer(request.mac);
        C_Interface* own = device->getInterface(0);
        if (!own)
            continue;
        answer.transactionId = request.transactionId;
        answer.server = own->getIp();
        const std::vector<std::uint8_t> bytes = answer.encode();
        auto packet = std::make_unique<C_Packet>(bytes.data(), int(bytes.size()));
        // The host's own client gets the answer directly, and only while it waits.
        if (request.mac == own->getMac()) {
            // On a device that is not a C_Host the cast gives null, and the answer is dropped as
            // stale.
            auto* host = dynamic_cast<C_Host*>(device);
            C_ServiceDhcpClient* client = host ? host->getDhcpClient() : nullptr;
            if (client && client->isWaiting())
                putAndWake(client->getIncomingQueue(), std::move(packet));
            else
                dropAt(*device, std::move(packet), DropReason::Stale);
            continue;
        }
        if (!C_ProtEthernet::encapsulate(*packet, request.mac, own->getMac(), ETHERTYPE_DHCP_RESPONSE))
            continue;
        own->sendFrame(std::move(packet));
        log(EventKind::ServerReplied, {{"service", "DHCP"}});
    }
}
