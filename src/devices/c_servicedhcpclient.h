#pragma once
// DHCP client of a host: broadcasts a request on interface 0 (frame type
// 0x8888), waits DHCP_ANSWER_WAIT for an answer and applies what it
// carries: address and mask, preferred and alternate DNS, default gateway.
// It runs once when created and again on every renew. An answer whose
// transaction id is not the request's is stale and dropped.
#include "base/macaddress.h"
#include "services/c_service.h"

struct DhcpMessage;

inline constexpr double DHCP_ANSWER_WAIT = 100000.0;

class C_ServiceDhcpClient : public C_Service {
public:
    explicit C_ServiceDhcpClient(C_Device* device);
    ~C_ServiceDhcpClient() override;

    // Ask again (ipconfig /renew).
    void renew();
    // True while the client waits for an answer.
    bool isWaiting() const;

    // The body of the client process.
    void run();

private:
    void apply(const DhcpMessage& answer);
    int newTransaction(MacAddress mac);

    // The transaction id of the next request: every exchange has its own,
    // and an answer counts only with the id of the request it answers.
    int nextTransaction = 0;
};
