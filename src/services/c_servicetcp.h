#pragma once
// The connection transport of hosts: up to TCP_SESSION_SLOTS sessions, each
// a C_TcpSession with its own process, a port table of the applications
// (HTTP server 80, HTTP client 1080) and the "tcp Service Timer" that wakes
// sessions at their deadlines and releases closed ones.
//
// The service process does no pacing or hold: each round it passes every
// outgoing segment to IP and routes every incoming one to its session; a
// segment for a registered port without a session creates a passive session
// (whatever its flags), one for an unregistered port is logged and dropped.
#include <array>
#include <memory>

#include "base/ipaddress.h"
#include "services/c_service.h"

class C_Packet;
class C_TcpAppService;
class C_TcpSession;

inline constexpr int TCP_SESSION_SLOTS = 16;
inline constexpr int TCP_PORT_TABLE_SIZE = 16;
// The timer's longest wait while any deadline is pending.
inline constexpr double TCP_TIMER_GRANULARITY = 100000.0;

class C_ServiceTcp;

class C_TcpTimerProcess : public _process {
public:
    explicit C_TcpTimerProcess(C_ServiceTcp* tcp);
    void body() override;
    C_ServiceTcp* tcp;
};

class C_ServiceTcp : public C_Service {
public:
    C_ServiceTcp(C_Device* device, C_Service* ipService);
    ~C_ServiceTcp() override;

    // Preconditions (asserted): application not null, port not registered,
    // fewer than TCP_PORT_TABLE_SIZE entries. Wakes the service and timer.
    void registerApplication(C_TcpAppService* application, int port);
    bool isPortRegistered(int port) const { return findApplication(port) != nullptr; }
    // First application on that port, or null.
    C_TcpAppService* findApplication(int port) const;

    // The session with exactly these values, or null.
    C_TcpSession* findSession(IpAddress localAddress, int localPort, IpAddress remoteAddress, int remotePort) const;
    // Opens an active session in the lowest free slot and returns the slot;
    // -1 with a log line when all slots are taken. Precondition: the local
    // port is registered.
    int openSession(int localPort, int remotePort, IpAddress remoteAddress);
    // Null for a free slot or an index out of range.
    C_TcpSession* getSession(int slot) const;
    bool hasSession(const C_TcpSession* session) const;
    int getSessionCount() const;

    // Restarts the timer so that it recomputes its wait.
    void restartTimer();

    // The bodies of the service process and of the timer.
    void runService();
    void runTimer();

private:
    void routeSegment(std::unique_ptr<C_Packet> segment);
    int freeSlot() const;
    void release(int slot);

    struct PortEntry {
        C_TcpAppService* application = nullptr;
        int port = 0;
    };
    C_Service* ipService;
    std::array<std::unique_ptr<C_TcpSession>, TCP_SESSION_SLOTS> sessions;
    std::array<PortEntry, TCP_PORT_TABLE_SIZE> ports{};
    int count = 0;
    // Declared last: goes first, while the sessions still exist.
    std::unique_ptr<C_TcpTimerProcess> timer;
};
