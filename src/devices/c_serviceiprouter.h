#pragma once
// The network layer of a router. Packets for the router itself (its own
// addresses and the limited broadcast) go to ICMP or, unless RIP is passive
// on the arrival interface, to UDP. Every other packet is forwarded by the
// routing table with its time to live decremented; an undeliverable one is
// answered with destination unreachable (never about ICMP) or time
// exceeded.
//
// Outgoing packets of the router's own services leave through the
// interface in their interfaceIndex, if it is usable. The error messages
// quote the datagram they answer and are routed back to its source.
#include "base/ipaddress.h"
#include "services/c_service.h"

class C_Packet;
class C_Router;

// Time to live of the ICMP error messages the router sends.
inline constexpr int ICMP_ERROR_TTL = 30;

class C_ServiceIpRouter : public C_Service {
public:
    explicit C_ServiceIpRouter(C_Router* router);
    ~C_ServiceIpRouter() override;

    // Neither accepts null.
    void setIcmpService(C_Service* service);
    void setUdpService(C_Service* service);

protected:
    void handleOutgoing(std::unique_ptr<C_Packet> packet) override;
    void handleIncoming(std::unique_ptr<C_Packet> packet) override;

private:
    // Sends an ICMP error of the type quoting `datagram` (as it arrived) to
    // `dst` through the interface the routing table names, from that
    // interface's address, straight into its outgoing queue. Nothing is
    // sent without a usable way back.
    void sendIcmpError(int type, const C_Packet& datagram, IpAddress dst);
    // Reports the route a forwarded packet for `dst` takes (c_event.h).
    void explainRoute(IpAddress dst, int ttl) const;

    C_Router* router;
    C_Service* icmpService = nullptr;
    C_Service* udpService = nullptr;
};
