#pragma once
// HTTP client on TCP port 1080, driven by the web client window: resolve the
// server name with the host's DNS client (or take an address), open a
// session to port 80, send one request, wait for one answer, report to the
// listener and close. Every wait is HTTP_WAIT (0.2 s).
//
// Reports (C_HttpResultListener::onHttpStatus): 5 address known, 0 page
// received (pageContent set first), -1001 time-out, -1103 name not
// resolved, -1104 no DNS client on the device (at once), -1201 page not on
// the server. Every fetch ends with one of the codes other than 5.
#include <string>

#include "net/c_dnsresultlistener.h"
#include "base/ipaddress.h"
#include "services/c_appservice.h"

class C_HttpResultListener;

inline constexpr double HTTP_WAIT = 2e8;

// Client states; 4, 6 and 8 are not used.
inline constexpr int HTTP_CLIENT_IDLE = 1;
inline constexpr int HTTP_CLIENT_NAME_GIVEN = 2;
inline constexpr int HTTP_CLIENT_RESOLVING = 3;
inline constexpr int HTTP_CLIENT_ADDRESS_KNOWN = 5;
inline constexpr int HTTP_CLIENT_CONNECTED = 7;
inline constexpr int HTTP_CLIENT_FINISHED = 9;

class C_ServiceHttpClient : public C_DnsResultListener, public C_TcpAppService {
public:
    explicit C_ServiceHttpClient(C_Device* device);
    ~C_ServiceHttpClient() override;

    // Both abandon a fetch in progress (closing its session) and start
    // afresh. Run in the simulation thread.
    void fetchByName(const std::string& serverName, const std::string& path, C_HttpResultListener* listener);
    void fetchByAddress(IpAddress address, const std::string& path, C_HttpResultListener* listener);

    // From the DNS client.
    void onNameResolved(int error) override;
    void onSessionReleased(C_TcpSession* released) override;

    int getState() const { return state; }
    bool isActive() const { return active != 0; }
    IpAddress getServerAddress() const { return serverAddress; }
    C_TcpSession* getSession() const { return session; }

    // The body of the client process.
    void run();

private:
    void reset();
    void abandonRunningFetch();
    void closeSession();
    // Reports and tells whether the same fetch is still the current one
    // (the listener may start another from inside the call).
    bool report(int code);
    void wakeProcess();
    double now() const;
    // Holds up to HTTP_WAIT from `start`; false when a new fetch took over.
    bool waitFrom(double start, unsigned fetch);
    void connect(unsigned fetch);
    void request(unsigned fetch);

    std::string serverName;
    IpAddress serverAddress;
    std::string pagePath;
    int localPort = 0;
    int remotePort = 0;
    C_HttpResultListener* listener = nullptr;
    int active = 0;
    C_TcpSession* session = nullptr;
    int state = HTTP_CLIENT_IDLE;
    // Counts fetches, so that a process resumed after a newer fetch began
    // leaves the old one alone.
    unsigned fetchSerial = 0;
};
