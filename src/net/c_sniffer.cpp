/*
 * Records copies of passing frames in a fixed ring and decodes them only on request. capture fills
 * the slots while capturing is on, getRecord and forEachFrame turn an index counted from the
 * oldest frame into a slot, and decode works through the protocol layers. startCapture and
 * stopCapture have to alternate; neither clears the ring, so a restarted capture adds to the old
 * frames. The observer is called directly, after the state has changed.
 */
#include "net/c_sniffer.h"

#include <cassert>

#include "kernel/formatsimtime.h"
#include "kernel/simulation.h"
#include "protocols/c_packet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_prottcp.h"
#include "protocols/c_protudp.h"

C_Sniffer::C_Sniffer(int capacity, const CSimulation* clock) : capacity(capacity), clock(clock)
{
    // The array has SNIFFER_CAPACITY slots whatever the capacity, so a larger value would index
    // past its end.
    assert(capacity > 0 && capacity <= SNIFFER_CAPACITY);
}

// Defined here because deleting the frames through unique_ptr needs the complete C_Packet.
C_Sniffer::~C_Sniffer() = default;

void C_Sniffer::notify(int code)
{
    if (observer)
        observer->snifferChanged(code, this);
}

void C_Sniffer::startCapture()
{
    assert(capturing == 0);
    capturing = 1;
    notify(SNIFFER_STARTED);
}

void C_Sniffer::stopCapture()
{
    assert(capturing == 1);
    capturing = 0;
    notify(SNIFFER_STOPPED);
}

void C_Sniffer::capture(const C_Packet& packet, int direction)
{
    if (!capturing)
        return;
    auto entry = std::make_unique<Entry>();
    entry->frame = std::make_unique<C_Packet>(packet.data(), packet.length());
    // The text is for getRecord, the number beside it for forEachFrame; both are fixed at the
    // moment of capture.
    entry->time = formatSimTime(clock, true);
    entry->at = clock ? clock->time() : 0.0;
    entry->direction = direction;
    // In a full ring this assignment destroys the oldest entry, which next points at.
    records[std::size_t(next)] = std::move(entry);
    ++next;
    if (count < capacity)
        ++count;
    if (next == capacity)
        next = 0;
    notify(SNIFFER_NEW_RECORD);
}

int C_Sniffer::getRecord(int index, CaptureRecord& record) const
{
    if (index < 0 || index >= count)
        return -1;
    // Until the ring is full the oldest frame is in slot 0, afterwards in slot next. With capacity
    // 64 and next 5 in a full ring, index 0 gives slot 5 and index 63 gives (63 + 5) % 64 = 4, the
    // newest.
    const int slot = count == capacity ? (index + next) % capacity : index;
    const Entry* entry = records[std::size_t(slot)].get();
    if (!entry)
        return 0;
    record = CaptureRecord();
    record.direction = entry->direction;
    record.time = entry->time;

    decode(*entry->frame, record);
    return 0;
}

void C_Sniffer::decode(const C_Packet& packet, CaptureRecord& record)
{
    // Decode a copy: the frame stays as it was.
    C_Packet frame(packet.data(), packet.length());
    record.ethernetType = C_ProtEthernet::getType(frame);
    // The texts as the frame holds them, whatever they are.
    record.srcMac = wire::loadMac(frame.data(), C_ProtEthernet::Layout::SRC_MAC);
    record.dstMac = wire::loadMac(frame.data(), C_ProtEthernet::Layout::DST_MAC);
    // The fields of a layer are read before decapsulate changes the copy. If it fails, the fields
    // read so far stay and the deeper ones keep their defaults.
    if (!C_ProtEthernet::decapsulate(frame))
        return;
    if (record.ethernetType == ETHERTYPE_IP) {
        record.srcIp = C_ProtIp::getSrcIp(frame);
        record.dstIp = C_ProtIp::getDstIp(frame);
        record.ttl = std::uint8_t(C_ProtIp::getTtl(frame));
        record.ipProtocol = C_ProtIp::getProtocol(frame);
        if (!C_ProtIp::decapsulate(frame))
            return;
        if (record.ipProtocol == IP_PROTOCOL_ICMP) {
            record.icmpType = C_ProtIcmp::getType(frame);
        } else if (record.ipProtocol == IP_PROTOCOL_TCP) {
            record.srcPort = std::uint16_t(C_ProtTcp::getSrcPort(frame));
            record.dstPort = std::uint16_t(C_ProtTcp::getDstPort(frame));
            record.tcpSeq = std::uint32_t(C_ProtTcp::getSeq(frame));
            record.tcpAck = std::uint32_t(C_ProtTcp::getAck(frame));
        } else if (record.ipProtocol == IP_PROTOCOL_UDP) {
            record.srcPort = std::uint16_t(C_ProtUdp::getSrcPort(frame));
            record.dstPort = std::uint16_t(C_ProtUdp::getDstPort(frame));
        }
    } else if (record.ethernetType == ETHERTYPE_ARP) {
        record.arpOperation = C_ProtArp::getOperation(frame);
    }
}

void C_Sniffer::forEachFrame(const std::function<void(const C_Packet&, double, int)>& f) const
{
    for (int index = 0; index < count; ++index) {
        const int slot = count == capacity ? (index + next) % capacity : index;
        if (const Entry* entry = records[std::size_t(slot)].get())
            f(*entry->frame, entry->at, entry->direction);
    }
}
