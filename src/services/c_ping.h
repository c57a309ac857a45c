#pragma once
// The ping command of a host or router. The console gives it a target (an
// address or a name) and starts it; its process sends the echoes one by one
// through the device's ICMP service, waits for each result up to the
// time-out and writes one result line per echo to the device's console.
//
// While a tracert drives it (setTracert), results go to the tracert as short
// columns instead, and the end of a command hands control back to it.
#include <memory>
#include <string>

#include "base/ipaddress.h"
#include "kernel/entity.h"
#include "kernel/inbox.h"
#include "kernel/process.h"
#include "net/c_dnsresultlistener.h"
#include "net/c_echorecord.h"

class C_Device;
class C_Ping;
class C_ServiceIcmp;

inline constexpr double PING_INTERVAL = 1000000000.0;
inline constexpr double HOST_PING_TIMEOUT = 3000000000.0;
inline constexpr double ROUTER_PING_TIMEOUT = 2000000000.0;
inline constexpr int PING_DEFAULT_COUNT = 3;
// The time to live of plain echo requests; tracert sets its own.
inline constexpr int PING_DEFAULT_TTL = 127;

// What ping reports to the tracert that drives it.
class C_TracertLink {
public:
    virtual ~C_TracertLink() = default;
    // The address that answered the present probe.
    virtual void setHop(IpAddress hop) = 0;
    // The probe's answer came from the target itself.
    virtual void setReached() = 0;
    // The probe's answer said the target cannot be reached.
    virtual void setUnreachable() {}
    // Scheduled when a probe round is over.
    virtual _process* getTracertProcess() = 0;
};

class C_PingProcess : public _process {
public:
    explicit C_PingProcess(C_Ping* ping);
    void body() override;
    C_Ping* ping;
};

class C_Ping : public C_DnsResultListener {
public:
    enum class State { Idle, NameSet, Resolving, AddressSet, Echoing };

    // Registers itself with the ICMP service.
    C_Ping(C_Device* device, C_ServiceIcmp* icmpService, double timeout, int count);
    ~C_Ping() override;
    C_Ping(const C_Ping&) = delete;
    C_Ping& operator=(const C_Ping&) = delete;

    // Refused (false) unless the ping is idle.
    bool setTargetIp(IpAddress ip);
    bool setTargetName(const std::string& name);
    // Starts the command for the target set; refused (false) while a command
    // runs or without a target.
    bool start();
    void onNameResolved(DnsResult result) override;

    void setTimeout(double ns) { timeout = ns; }
    void setCount(int n) { count = n; }
    int getCount() const { return count; }
    void setTtl(int n) { ttl = n; }
    void setTracert(C_TracertLink* t);
    void clearTracert() { tracert = nullptr; }
    C_ServiceIcmp* getIcmpService() const { return icmpService; }
    Inbox<C_EchoRecord>& getReplyQueue() { return replyQueue; }
    _process* getProcess() const { return process.get(); }
    State getState() const { return state; }
    bool isRunning() const { return running != 0; }
    IpAddress getTargetIp() const { return targetIp; }
    C_Device* getDevice() const { return device; }

private:
    friend class C_PingProcess;
    void run();
    // A command ends with no echo sent: the console is released with the
    // message and its prompt.
    void refuse(const std::string& message);
    void resultLine(const char* format);
    void consolePrint(const std::string& text);
    void releaseConsole();
    void prompt();
    // The result of one echo: a reply after `elapsed` ns, none in time,
    // an answer after the time-out, tracert's column for an answer.
    void replyLine(double elapsed);
    void noAnswer();
    void answerTooLate();
    void tracertHop(const C_EchoRecord& r, double elapsed);
    // Console and tracert learn that the command is over; the ping is idle.
    void endCommand();
    // Every change of state goes through here.
    void setState(State s) { state = s; }
    // One echo to an address of the device itself, or to another device.
    void echoOwnAddress(int sequence);
    void echoRemote();

    C_Device* device;
    std::string targetName;
    IpAddress targetIp;
    double timeout;
    int count;
    int running = 0;
    State state = State::Idle;
    C_TracertLink* tracert = nullptr;
    int ttl = PING_DEFAULT_TTL;
    // The number of the last echo sent, counted over every command: a late
    // reply to an earlier command never answers a later one.
    int echoNumber = 0;
    C_ServiceIcmp* icmpService;
    Inbox<C_EchoRecord> replyQueue;
    // Declared last: goes first, while the queue still exists.
    std::unique_ptr<C_PingProcess> process;
};
