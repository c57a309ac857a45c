#pragma once
// HTTP client on TCP port 1080, driven by the web client window: resolve the
// server name with the host's DNS client (or take an address), open a
// session to port 80, send one request, wait for one answer, report to the
// listener and close. Every wait is HTTP_WAIT (0.2 s).
//
// Reports (C_HttpResultListener::onHttpStatus): AddressKnown, then
// PageReceived (pageContent set first), Timeout, NameNotResolved,
// NoDnsClient (at once) or PageNotFound. Every fetch ends with one of the
// codes other than AddressKnown.
#include <string>

#include "base/ipaddress.h"
#include "net/c_dnsresultlistener.h"
#include "services/c_appservice.h"
#include "services/c_httpresultlistener.h"

inline constexpr double HTTP_WAIT = 2e8;

// Client states; 4, 6 and 8 are not used.
enum class HttpClientState : int {
    Idle = 1,
    NameGiven = 2,
    Resolving = 3,
    AddressKnown = 5,
    Connected = 7,
    Finished = 9,
};
static_assert(int(HttpClientState::Idle) == 1 && int(HttpClientState::NameGiven) == 2 &&
              int(HttpClientState::Resolving) == 3 && int(HttpClientState::AddressKnown) == 5 &&
              int(HttpClientState::Connected) == 7 && int(HttpClientState::Finished) == 9);

class C_ServiceHttpClient : public C_DnsResultListener, public C_TcpAppService {
public:
    explicit C_ServiceHttpClient(C_Device* device);
    ~C_ServiceHttpClient() override;

    // Both abandon a fetch in progress (closing its session) and start
    // afresh. Run in the simulation thread.
    void fetchByName(const std::string& serverName, const std::string& path, C_HttpResultListener* listener);
    void fetchByAddress(IpAddress address, const std::string& path, C_HttpResultListener* listener);

    // From the DNS client.
    void onNameResolved(DnsResult result) override;
    void onSessionReleased(C_TcpSession* released) override;

    HttpClientState getState() const { return state; }
    bool isActive() const { return active != 0; }
    C_TcpSession* getSession() const { return session; }

    // The body of the client process.
    void run();

private:
    void reset();
    void abandonRunningFetch();
    void closeSession();
    // Reports and tells whether the same fetch is still the current one
    // (the listener may start another from inside the call).
    bool report(HttpStatus status);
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
    HttpClientState state = HttpClientState::Idle;
    // Counts fetches, so that a process resumed after a newer fetch began
    // leaves the old one alone.
    unsigned fetchSerial = 0;
};
