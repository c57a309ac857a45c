#pragma once
// The datagram transport: passes finished datagrams (UDP and IP headers
// written by the application) down to the IP service, and hands arriving
// ones, headers in place, to the application registered on their
// destination port.
#include <array>

#include "services/c_service.h"

class C_UdpAppService;

inline constexpr int UDP_PORT_TABLE_SIZE = 128;

class C_ServiceUdp : public C_Service {
public:
    C_ServiceUdp(C_Device* device, C_Service* ipService);
    ~C_ServiceUdp() override;

    // Preconditions (asserted): application not null, port not yet
    // registered, fewer than UDP_PORT_TABLE_SIZE entries.
    void registerApplication(C_UdpAppService* application, int port);
    // The application on that port, or null.
    C_UdpAppService* findApplication(int port) const;
    int getCount() const { return count; }

protected:
    void handleOutgoing(std::unique_ptr<C_Packet> packet) override;
    void handleIncoming(std::unique_ptr<C_Packet> packet) override;

private:
    struct PortEntry {
        C_UdpAppService* application = nullptr;
        int port = 0;
    };
    int count = 0;
    std::array<PortEntry, UDP_PORT_TABLE_SIZE> table{};
    C_Service* ipService;
};
