#pragma once
// Packet capture of one connection: a ring of the last frames that crossed
// it in either direction, and their decoding for the sniffer window.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "base/ipaddress.h"

class C_Packet;
class C_Sniffer;
class CSimulation;

inline constexpr int SNIFFER_CAPACITY = 64;
inline constexpr int NOT_SET = 0xFFFFF;

// Told about the sniffer's changes: 1 new record, 2 capture started,
// 3 capture stopped.
class C_SnifferObserver {
public:
    virtual ~C_SnifferObserver() = default;
    virtual void snifferChanged(int code, C_Sniffer* sniffer) = 0;
};

enum SnifferNotification { SNIFFER_NEW_RECORD = 1, SNIFFER_STARTED = 2, SNIFFER_STOPPED = 3 };

// One decoded frame; fields that the frame does not carry keep their
// "not set" values.
struct CaptureRecord {
    int ethernetType = NOT_SET;
    std::string srcMac;
    std::string dstMac;
    int ipProtocol = NOT_SET;
    IpAddress srcIp;
    IpAddress dstIp;
    std::uint8_t ttl = 0;
    std::uint16_t srcPort = 0;
    std::uint16_t dstPort = 0;
    std::uint32_t tcpSeq = 0;
    std::uint32_t tcpAck = 0;
    int arpOperation = NOT_SET;
    int icmpType = NOT_SET;
    int spare1 = NOT_SET;
    int spare2 = NOT_SET;
    std::string time = "0";
    int direction = 0;
};

class C_Sniffer {
public:
    // Records are stamped with the clock's time (none without one).
    explicit C_Sniffer(int capacity = SNIFFER_CAPACITY, const CSimulation* clock = nullptr);
    ~C_Sniffer();

    void setObserver(C_SnifferObserver* o) { observer = o; }
    void startCapture();
    void stopCapture();
    bool isCapturing() const { return capturing != 0; }
    int getCount() const { return count; }
    // 0, or -1 (record untouched) when index >= count. Index 0 is the oldest.
    int getRecord(int index, CaptureRecord& record) const;
    // Stores a copy of the frame while capturing.
    void capture(const C_Packet& packet, int direction);
    // The fields of a frame that the window shows; the rest keep their
    // "not set" values. The frame is not changed.
    static void decode(const C_Packet& frame, CaptureRecord& record);
    // Every held frame, oldest first, with its simulated time (ns) and direction.
    void forEachFrame(const std::function<void(const C_Packet& frame, double time, int direction)>& f) const;

private:
    struct Entry {
        std::unique_ptr<C_Packet> frame;
        std::string time;
        double at;
        int direction;
    };
    void notify(int code);

    std::array<std::unique_ptr<Entry>, SNIFFER_CAPACITY> records;
    int next = 0;
    int capacity;
    const CSimulation* clock;
    int count = 0;
    int capturing = 0;
    C_SnifferObserver* observer = nullptr;
};
