#pragma once
// The tracert command of a host or router, built on the device's ping. For
// hop 1, 2, ... up to the trace's most hops (TRACERT_MAX_HOPS unless given)
// it has the ping send three echo requests whose time to live is the hop
// number; the ping prints one column per probe and tells the tracert who
// answered. A hop answered by the target itself, or answered with
// destination unreachable, ends the trace. Everything is appended to the
// device's console at once.
//
// Control-C (interrupt) ends the trace after the hop in progress. At the end
// the ping gets back the count it had when the last hop started.
#include <memory>
#include <string>

#include "base/ipaddress.h"
#include "kernel/process.h"
#include "net/c_dnsresultlistener.h"
#include "services/c_ping.h"

class C_Tracert;

inline constexpr int TRACERT_MAX_HOPS = 30;
// The range of a trace's most hops (a time to live).
inline constexpr int TRACERT_HOPS_LOWEST = 1;
inline constexpr int TRACERT_HOPS_HIGHEST = 255;
// The refusal of a number of hops outside that range.
inline constexpr const char* TRACERT_BAD_HOPS = "Bad value for option -h, valid range is from 1 to 255.";
inline constexpr int TRACERT_PROBES = 3;

class C_TracertProcess : public _process {
public:
    explicit C_TracertProcess(C_Tracert* tracert);
    void body() override;
    C_Tracert* tracert;
};

class C_Tracert : public C_DnsResultListener, public C_TracertLink {
public:
    explicit C_Tracert(C_Ping& ping);
    ~C_Tracert() override;
    C_Tracert(const C_Tracert&) = delete;
    C_Tracert& operator=(const C_Tracert&) = delete;

    // Starts a trace of at most `hops` hops (TRACERT_HOPS_LOWEST to
    // TRACERT_HOPS_HIGHEST) now; refused (false) while one runs.
    bool startByIp(IpAddress ip, int hops = TRACERT_MAX_HOPS);
    // Resolves the name through the device's DNS client first.
    void startByName(const std::string& name, int hops = TRACERT_MAX_HOPS);
    void onNameResolved(DnsResult result) override;
    // The number of hops typed after -h: true for a plain decimal number
    // in TRACERT_HOPS_LOWEST..TRACERT_HOPS_HIGHEST.
    static bool parseHops(const std::string& text, int& hops);
    // Control-C.
    void interrupt() { interrupted = 1; }
    bool isInterrupted() const { return interrupted != 0; }
    // A trace is scheduled or in progress.
    bool isRunning() const { return !process->idle() || registered; }

    // What the ping reports.
    void setHop(IpAddress hop) override { hopAddress = hop; }
    void setReached() override { reached = 1; }
    void setUnreachable() override { unreachable = 1; }
    _process* getTracertProcess() override { return process.get(); }
    _process* getProcess() const { return process.get(); }

    IpAddress getTargetIp() const { return targetIp; }
    int getMaxHops() const { return maxHops; }

private:
    friend class C_TracertProcess;
    void run();
    // One trace, from the header to the closing line and the prompt.
    void trace();
    void print(const std::string& text);
    void prompt();
    void releaseConsole();
    void refuse(const std::string& message);

    C_Ping& ping;
    IpAddress targetIp;
    std::string targetName;
    int maxHops = TRACERT_MAX_HOPS;
    int reached = 0;
    int unreachable = 0;
    // The most hops of the trace a name resolution waits for.
    int hopsByName = TRACERT_MAX_HOPS;
    IpAddress hopAddress;
    unsigned char interrupted = 0;
    bool registered = false;
    std::unique_ptr<C_TracertProcess> process;
};
