#pragma once
// The ICMP layer of hosts and routers: turns ping's echo records into echo
// requests, answers echo requests, and reports echo replies, unreachable and
// time-exceeded messages back to ping.
//
// The outgoing queue holds C_EchoRecord requests from ping; the incoming
// queue holds ICMP packets with their IP header still on.
#include <memory>

#include "base/ipaddress.h"
#include "services/c_service.h"

class C_EchoRecord;
class C_Packet;
class C_Ping;

inline constexpr int ICMP_ANSWER_TTL = 127;

class C_ServiceIcmp : public C_Service {
public:
    C_ServiceIcmp(C_Device* device, C_Service* ipService);
    ~C_ServiceIcmp() override;

    void setPing(C_Ping* ping);
    C_Ping* getPing() const { return ping; }

protected:
    void handleOutgoing(std::unique_ptr<Transaction> item) override;
    void handleIncoming(std::unique_ptr<Transaction> item) override;

private:
    // Hands a result to ping; dropped when no ping command waits.
    void toPing(std::unique_ptr<C_EchoRecord> result);
    void answerEchoRequest(const C_Packet& request, IpAddress requestSrc, IpAddress requestDst);

    C_Service* ipService;
    C_Ping* ping = nullptr;
};
