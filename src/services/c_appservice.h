#pragma once
// Application services that run on top of UDP or TCP (DNS, HTTP, RIP): a
// name, an incoming inbox that the transport fills (UDP: whole packets, IP
// header first; TCP: the session's messages) and one process that the
// concrete application supplies.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/ipaddress.h"
#include "kernel/entity.h"
#include "kernel/inbox.h"
#include "kernel/process.h"
#include "net/c_event.h"
#include "protocols/c_packet.h"
#include "services/c_appmessage.h"

class C_AppService;
class C_Device;
class C_Service;
class C_ServiceTcp;
class C_ServiceUdp;
class C_TcpSession;

// The process of an application service, named after the service.
class C_AppServiceProcess : public _process {
public:
    explicit C_AppServiceProcess(C_AppService* service);
    C_AppService* service;
};

class C_UdpAppProcess : public C_AppServiceProcess {
public:
    using C_AppServiceProcess::C_AppServiceProcess;
};

class C_TcpAppProcess : public C_AppServiceProcess {
public:
    using C_AppServiceProcess::C_AppServiceProcess;
};

class C_AppService {
public:
    C_AppService(const std::string& name, C_Device* device);
    virtual ~C_AppService();
    C_AppService(const C_AppService&) = delete;
    C_AppService& operator=(const C_AppService&) = delete;

    const std::string& getName() const { return name; }
    C_Device* getDevice() const { return device; }
    // An event of the device through its channel (c_modelevents.h).
    void log(EventKind kind, std::initializer_list<EventField> fields = {}) const;
    // Null until the concrete service creates its process.
    C_AppServiceProcess* getProcess() const { return process.get(); }

protected:
    std::string name;
    C_Device* device;
    // Created by the concrete service; declared last so it goes first.
    std::unique_ptr<C_AppServiceProcess> process;
};

// An application on UDP; takes the device's UDP service at construction.
class C_UdpAppService : public C_AppService {
public:
    C_UdpAppService(const std::string& name, C_Device* device);
    // The process goes before the inbox it takes from.
    ~C_UdpAppService() override { process.reset(); }
    C_ServiceUdp* getUdpService() const { return udpService; }
    Inbox<C_Packet>& getIncomingQueue() { return incomingQueue; }

protected:
    // The application's process, taker of the incoming inbox.
    void setProcess(std::unique_ptr<C_AppServiceProcess> p)
    {
        process = std::move(p);
        incomingQueue.setTaker(process.get());
    }

    C_ServiceUdp* udpService;
    Inbox<C_Packet> incomingQueue;
};

// What a TCP application waits for; a session tests it (the states of the
// HTTP client).
enum class TcpAppState { Initial, WaitsForConnection, WaitsForAnswer };

// An application on TCP; takes the device's TCP service at construction.
class C_TcpAppService : public C_AppService {
public:
    C_TcpAppService(const std::string& name, C_Device* device);
    // The process goes before the inbox it takes from.
    ~C_TcpAppService() override { process.reset(); }
    C_ServiceTcp* getTcpService() const { return tcpService; }
    TcpAppState getApplicationState() const { return applicationState; }

    Inbox<C_AppMessage>& getIncomingQueue() { return incomingQueue; }

    // The TCP service is about to delete the session; the application
    // forgets any pointer it keeps to it.
    virtual void onSessionReleased(C_TcpSession*) {}

protected:
    // Every change of the application state goes through here.
    void setApplicationState(TcpAppState s) { applicationState = s; }
    // The application's process, taker of the incoming inbox.
    void setProcess(std::unique_ptr<C_AppServiceProcess> p)
    {
        process = std::move(p);
        incomingQueue.setTaker(process.get());
    }

    C_ServiceTcp* tcpService;
    Inbox<C_AppMessage> incomingQueue;

private:
    TcpAppState applicationState = TcpAppState::Initial;
};
