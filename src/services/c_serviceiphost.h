#pragma once
// The network layer of a host. Outgoing packets (IP header already built by
// the sender) leave through interface 0, or come straight back when they are
// for the host itself; a broadcast does both. Incoming packets for the host
// go to ICMP, TCP or UDP by protocol number, IP header still on.
#include "services/c_service.h"

class C_ServiceIcmp;
class C_ServiceUdp;

inline constexpr int IP_PROTOCOL_IGMP = 2;

class C_ServiceIpHost : public C_Service {
public:
    explicit C_ServiceIpHost(C_Device* device);
    ~C_ServiceIpHost() override;

    // None accepts null.
    void setIcmpService(C_Service* service);
    void setUdpService(C_Service* service);
    void setTcpService(C_Service* service);

protected:
    void handleOutgoing(std::unique_ptr<C_Packet> packet) override;
    void handleIncoming(std::unique_ptr<C_Packet> packet) override;

private:
    C_Service* icmpService = nullptr;
    C_Service* tcpService = nullptr;
    C_Service* udpService = nullptr;
};
