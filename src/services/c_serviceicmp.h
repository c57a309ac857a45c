#pragma once
// The ICMP layer of hosts and routers: turns ping's echo records into echo
// requests, answers echo requests, and reports echo replies, unreachable and
// time-exceeded messages back to ping.
//
// Ping's echo requests come as C_EchoRecords (requestEcho); the incoming
// queue holds ICMP packets with their IP header still on.
#include <memory>

#include "base/ipaddress.h"
#include "net/c_echorecord.h"
#include "services/c_service.h"

class C_Packet;
class C_Ping;

inline constexpr int ICMP_ANSWER_TTL = 127;

class C_ServiceIcmp : public C_Service {
public:
    C_ServiceIcmp(C_Device* device, C_Service* ipService);
    ~C_ServiceIcmp() override;

    void setPing(C_Ping* ping);
    C_Ping* getPing() const { return ping; }
    // An echo request from ping: what to ping, with which number and TTL.
    void requestEcho(std::unique_ptr<C_EchoRecord> request) { deliver(echoRequests, std::move(request)); }
    // The service takes echo requests where others take outgoing packets.
    void runServiceLoop() override { serve(echoRequests, &C_ServiceIcmp::sendEcho); }
    void deliverOutgoing(std::unique_ptr<C_Packet>) = delete;

protected:
    void handleIncoming(std::unique_ptr<C_Packet> packet) override;

private:
    // Sends the echo request the record asks for; a destination without a
    // route is reported back to ping as unanswered.
    void sendEcho(std::unique_ptr<C_EchoRecord> record);
    // Hands a result to ping; dropped when no ping command waits.
    void toPing(std::unique_ptr<C_EchoRecord> result);
    void answerEchoRequest(const C_Packet& request, IpAddress requestSrc, IpAddress requestDst);

    Inbox<C_EchoRecord> echoRequests;
    C_Service* ipService;
    C_Ping* ping = nullptr;
};
