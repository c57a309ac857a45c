/*
 * Answers DNS queries from a table of names and addresses that can be saved to a file and loaded
 * from one. The process takes one packet at a time; answer() strips its headers, looks the name up
 * and sends the same message back to the asker with the result filled in. The process runs whether
 * or not the server is started: the running flag only decides if a well-formed query gets a reply.
 */
#include "services/c_servicednsserver.h"

#include <algorithm>
#include <memory>

#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "services/c_messagecodec.h"
#include "services/c_serviceudp.h"

namespace {

class C_DnsServerProcess : public C_UdpAppProcess {
public:
    using C_UdpAppProcess::C_UdpAppProcess;
    void body() override { static_cast<C_ServiceDnsServer*>(service)->run(); }
};
}  // namespace

std::vector<std::uint8_t> DnsMessage::encode() const
{
    return encodeFields(*this);
}

bool DnsMessage::decode(std::span<const std::uint8_t> bytes, DnsMessage& out)
{
    return decodeFields(bytes, out);
}

std::vector<std::uint8_t> DnsConfiguration::encode() const
{
    C_MessageWriter w;
    putTable(w, records, capacity);
    return w.data();
}

ResultCode DnsConfiguration::decode(std::span<const std::uint8_t> bytes, DnsConfiguration& out)
{
    C_MessageReader r(bytes);
    DnsConfiguration c;
    // Bytes left over after the last record also make the file malformed. The table is read into a
    // local, so a failure halfway leaves nothing half replaced.
    if (!getTable(r, c.records, c.capacity, SERVER_TABLE_CAPACITY_LIMIT) || !r.atEnd())
        return ResultCode::FileMalformed;
    out = std::move(c);
    return ResultCode::Ok;
}

C_ServiceDnsServer::C_ServiceDnsServer(C_Device* initDevice) : C_UdpAppService("DNS Server", initDevice)
{
    setProcess(std::make_unique<C_DnsServerProcess>(this));
}

C_ServiceDnsServer::~C_ServiceDnsServer() = default;

ResultCode C_ServiceDnsServer::addRecord(const std::string& hostName, IpAddress address)
{
    if (address == IP_BROADCAST)
        return ResultCode::RefusedAddress;
    const auto& r = config.records;
    // Several names may share one address; a name has one record.
    if (std::any_of(r.begin(), r.end(), [&](const DnsRecord& e) { return e.name == hostName; }))
        return ResultCode::Exists;
    if (int(hostName.size()) > DnsMessage::MAX_NAME_LENGTH)
        return ResultCode::TextTooLong;
    // The capacity is a number kept with the table and doubles when reached, from 128 to 256 for
    // the 129th record. The lower bound of 1 covers a capacity of 0, which doubling would leave at
    // 0.
    if (int(r.size()) >= config.capacity)
        config.capacity = std::max(1, config.capacity * 2);
    config.records.push_back(DnsRecord{hostName, address});
    return ResultCode::Ok;
}

ResultCode C_ServiceDnsServer::saveConfiguration(const std::string& fileName)
{
    log(EventKind::ConfigSaved, {{"service", "DNS"}, {"file", fileName}});
    return writeConfigFile(fileName, config.encode()) ? ResultCode::Ok : ResultCode::FileNotOpened;
}

ResultCode C_ServiceDnsServer::loadConfiguration(const std::string& fileName)
{
    log(EventKind::ConfigLoaded, {{"service", "DNS"}, {"file", fileName}});
    std::vector<std::uint8_t> bytes;
    if (!readConfigFile(fileName, bytes))
        return ResultCode::FileNotOpened;
    // A successful load replaces records and capacity as a whole; nothing is merged with the
    // present table.
    return DnsConfiguration::decode(bytes, config);
}

void C_ServiceDnsServer::run()
{
    log(EventKind::DnsServerStarted);
    for (;;) {
        // Both conditions are tested again after every wake, so a wake without a packet just puts
        // the process back to sleep.
        if (simulationStopping || incomingQueue.empty()) {
            passivate();
            continue;
        }
        log(EventKind::ServerRequest, {{"service", "DNS"}});
        answer(incomingQueue.take());
    }
}

void C_ServiceDnsServer::answer(std::unique_ptr<C_Packet> query)
{
    // Addresses are read while the IP header is still on the packet; the reply needs them after
    // decapsulation. The same holds for the ports below.
    const IpAddress queryDst = C_ProtIp::getDstIp(*query);
    const IpAddress querySrc = C_ProtIp::getSrcIp(*query);
    if (!C_ProtIp::decapsulate(*query)) {
        dropAt(*device, std::move(query), DropReason::Malformed);
        return;
    }
    const int dstPort = C_ProtUdp::getDstPort(*query);
    const int srcPort = C_ProtUdp::getSrcPort(*query);
    DnsMessage message;
    if (!C_ProtUdp::decapsulate(*query) || !DnsMessage::decode(query->bytes(), message)) {
        dropAt(*device, std::move(query), DropReason::Malformed);
        return;
    }
    query.reset();
    // Tested only after decoding, so a malformed packet is dropped as such even while the server
    // is stopped.
    if (!isRunning()) {
        log(EventKind::ServerStopped, {{"service", "DNS"}});
        return;
    }
    // The reply reuses the query's message, so both result fields are cleared first; otherwise
    // values sent in the query would come back as the answer for an unknown name. The name stays,
    // since the client matches the answer by it.
    message.found = 0;
    message.address = IpAddress();
    for (const DnsRecord& record : config.records) {
        if (record.name == message.name) {
            message.address = record.address;
            message.found = 1;
            break;
        }
    }
    const std::vector<std::uint8_t> bytes = message.encode();
    auto reply = std::make_unique<C_Packet>(bytes.data(), int(bytes.size()));
    // Source and destination are swapped: a query from port 54 to port 53 is answered from 53 to
    // 54.
    if (!C_ProtUdp::encapsulate(*reply, dstPort, srcPort) ||
        !C_ProtIp::encapsulate(*reply, queryDst, querySrc, IP_PROTOCOL_UDP, DNS_TIME_TO_LIVE))
        return;
    udpService->deliverOutgoing(std::move(reply));
    log(EventKind::ServerReplied, {{"service", "DNS"}});
}
